// The engine's side of the raw decoder program: LibRaw runs in a process of
// its own, so that a file that crashes or hangs it costs that one call, not
// the photographer's session. Each calling thread has its own program,
// started on its first raw and kept for the next; one that dies or
// overruns the time limit is ended and started again on the next call.
#pragma once

#include <chrono>
#include <string>

namespace brumelin::decoder {

// Far beyond any real raw's decode, even under the sanitizers.
constexpr std::chrono::seconds kTimeLimit{60};

// Where the program is looked for: beside the engine's own file, then in
// the bin folder next to it (the tests' build layout).
std::string program_path();

// The calling thread's program, if one is running (for tests).
int running_program_pid();

}  // namespace brumelin::decoder
