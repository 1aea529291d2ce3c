#pragma once
// The four subcommands. Each works through its files in order, reports every
// result and failure through the batch report and returns the exit status.

#include <cstdio>

#include "command_line.h"

namespace brumelin::cli {

struct Streams {
  std::FILE* out = stdout;
  std::FILE* err = stderr;
  bool errIsTerminal = false;
};

// Runs a parsed command line; an engine that cannot be bound or started is
// reported on err and fails the whole command.
int runCommand(const CommandLine& line, const Streams& streams);

}  // namespace brumelin::cli
