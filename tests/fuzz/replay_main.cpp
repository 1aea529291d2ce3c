// Runs the fuzz target once over each file named on the command line (folders
// are walked, their README files skipped), for compilers without libFuzzer
// and as the regression over the corpus of known bad files. Surviving every
// file is the test; under the sanitizers any fault they find ends it. With
// --max-seconds and --max-mib an input that takes longer, or leaves this
// process or a decoder program that ended with more memory, fails the run:
// a file must not hang the program or eat the machine.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace fs = std::filesystem;

namespace {

std::vector<fs::path> inputs_of(const fs::path& argument) {
  if (!fs::is_directory(argument)) return {argument};
  std::vector<fs::path> files;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(argument))
    if (entry.is_regular_file() && entry.path().extension() != ".md") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

struct Limits {
  double seconds = 0;  // 0: no limit
  long mib = 0;
};

// The larger peak resident size of this process and of the decoder programs
// that ended so far, in MiB.
long peak_mib() {
  rusage self{}, children{};
  getrusage(RUSAGE_SELF, &self);
  getrusage(RUSAGE_CHILDREN, &children);
  return std::max(self.ru_maxrss, children.ru_maxrss) / 1024;
}

// An empty text when the file went through within the limits.
std::string replay(const fs::path& file, const Limits& limits) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return "cannot read it";
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  const auto start = std::chrono::steady_clock::now();
  LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%s: %zu bytes, %.2f s, peak %ld MiB\n", file.c_str(), bytes.size(), seconds,
              peak_mib());
  std::fflush(stdout);
  if (limits.seconds > 0 && seconds > limits.seconds)
    return "took " + std::to_string(seconds) + " s, over " + std::to_string(limits.seconds) + " s";
  if (limits.mib > 0 && peak_mib() > limits.mib)
    return "peak memory " + std::to_string(peak_mib()) + " MiB, over " +
           std::to_string(limits.mib) + " MiB";
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  Limits limits;
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--max-seconds" && i + 1 < argc)
      limits.seconds = std::stod(argv[++i]);
    else if (argument == "--max-mib" && i + 1 < argc)
      limits.mib = std::stol(argv[++i]);
    else
      arguments.push_back(argument);
  }
  if (arguments.empty()) {
    std::fprintf(stderr, "usage: %s [--max-seconds S] [--max-mib M] FILE_OR_FOLDER...\n", argv[0]);
    return 2;
  }
  size_t replayed = 0;
  for (const std::string& argument : arguments)
    for (const fs::path& file : inputs_of(argument)) {
      if (const std::string fault = replay(file, limits); !fault.empty()) {
        std::fprintf(stderr, "%s: %s\n", file.c_str(), fault.c_str());
        return 1;
      }
      ++replayed;
    }
  std::printf("%zu inputs replayed\n", replayed);
  return replayed > 0 ? 0 : 1;
}
