#pragma once
// The command line of brumelin-cli: subcommand, files and options, checked
// completely before any photo is touched so that a typo costs nothing.

#include <QStringList>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "models/edit_params.h"
#include "models/export_config.h"
#include "utils/duplicate_search.h"

namespace brumelin::cli {

// 0 only when every file succeeded; usage faults are told apart from failed files.
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFileFailed = 1;
inline constexpr int kExitUsage = 2;

enum class Subcommand { none, develop, info, hash, dupes };

// The processors the system offers, at least 1.
int processorCount();

// Memory a job of a full-resolution batch is given: a whole picture and its
// float working copies are about a gigabyte at 24 megapixels, more for
// larger sensors.
inline constexpr std::uint64_t kFullResolutionJobBytes = std::uint64_t{2} << 30;
// The jobs of a full-resolution batch that `available` bytes hold, at most
// `jobs` and at least 1.
int jobsWithinMemory(int jobs, std::uint64_t available);

struct DevelopOptions {
  app::ExportConfig exportConfig{};
  bool autoEnhance = false;
  // Start from the settings in each photo's sidecar, as the application shows it.
  bool useSidecar = true;
  // "name=value" in the order given, each already known to parse.
  std::vector<std::string> assignments{};
  // Photos developed at once, each by its own engine context.
  int jobs = processorCount();
  // Leave a photo whose output is newer than it and its sidecar.
  bool skipExisting = false;
  bool jobsGiven = false;  // -j on the command line; else fewer at full size when memory is short

  // The starting settings (defaults or the auto result) with every --set applied.
  app::EditParams settingsOver(const app::EditParams& base) const;
};

struct CommandLine {
  Subcommand subcommand = Subcommand::none;
  QStringList paths{};  // files, or the one folder of dupes
  DevelopOptions develop{};
  bool json = false;  // info: one JSON array instead of lines
  // develop --files-from: a list of more files ("-" standard input), read
  // after the options, its paths after those of the command line.
  std::optional<std::string> filesFrom{};
  bool nulSeparated = false;  // -0: the list is NUL-separated
  int dupesDistance =
      app::DuplicateSearch::defaultMaxDistance;  // dupes: the most bits two hashes may differ in
};

struct ParseOutcome {
  enum class Kind { run, help, error };
  Kind kind = Kind::error;
  std::string text;  // the help text, or the fault without the program name
  CommandLine commandLine{};
};

// args without the program name.
ParseOutcome parseCommandLine(const std::vector<std::string>& args);

// "brumelin-cli: <fault>" and where to read more, for stderr.
std::string usageErrorText(const ParseOutcome& outcome);

}  // namespace brumelin::cli
