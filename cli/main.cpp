// brumelin-cli: develop, inspect and compare photos from the command line
// with the application's own settings, naming rules and engine.
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "command_line.h"
#include "commands.h"

int main(int argc, char** argv) {
  using namespace brumelin::cli;
  const ParseOutcome parsed = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  switch (parsed.kind) {
    case ParseOutcome::Kind::help:
      std::fputs(parsed.text.c_str(), stdout);
      return kExitSuccess;
    case ParseOutcome::Kind::error:
      std::fputs(usageErrorText(parsed).c_str(), stderr);
      return kExitUsage;
    case ParseOutcome::Kind::run:
      break;
  }
  return runCommand(parsed.commandLine, Streams{stdout, stderr, isatty(STDERR_FILENO) == 1});
}
