/*
 * Runs the parsed subcommand on an engine session that lasts for the whole command and returns the
 * exit code; a std::exception that gets this far is printed to the error stream and becomes
 * kExitFileFailed.
 */
#include "commands.h"

#include "subcommands.h"

namespace brumelin::cli {

int runCommand(const CommandLine& line, const Streams& streams) {
  try {
    EngineSession engine;
    switch (line.subcommand) {
      case Subcommand::develop:
        return runDevelop(engine, line, streams);
      case Subcommand::info:
        return runInfo(engine, line, streams);
      case Subcommand::hash:
        return runHash(engine, line, streams);
      case Subcommand::dupes:
        return runDupes(engine, line, streams);
      // Nothing to run, so it falls through to the usage code.
      case Subcommand::none:
        break;
    }
    return kExitUsage;
  } catch (const std::exception& fault) {
    std::fprintf(streams.err, "brumelin-cli: cannot start the engine: %s\n", fault.what());
    return kExitFileFailed;
  }
}

}  // namespace brumelin::cli
