#pragma once
// One function per subcommand, each returning the exit status.

#include <exception>
#include <optional>

#include "batch_report.h"
#include "commands.h"
#include "engine_session.h"
#include "file_problems.h"

namespace brumelin::cli {

// Stops the work for one file with the reason, if there is one.
inline void refuseIf(const std::optional<QString>& reason) {
  if (reason) throw app::BrumelinException(*reason);
}

// Runs the work for one file; what stopped it, if anything.
template <class Work>
std::optional<QString> failureOf(Work&& work) {
  try {
    work();
  } catch (const app::BrumelinException& fault) {
    return inToolsWords(fault.message());
  } catch (const std::exception& fault) {
    return QString::fromLocal8Bit(fault.what());
  }
  return std::nullopt;
}

// Runs the work for one file; any failure becomes that file's line.
template <class Work>
void attempt(BatchReport& report, const QString& path, Work&& work) {
  if (const std::optional<QString> failure = failureOf(work)) report.failed(path, *failure);
}

int runDevelop(EngineSession& engine, const CommandLine& line, const Streams& streams);
int runInfo(EngineSession& engine, const CommandLine& line, const Streams& streams);
int runHash(EngineSession& engine, const CommandLine& line, const Streams& streams);
int runDupes(EngineSession& engine, const CommandLine& line, const Streams& streams);

}  // namespace brumelin::cli
