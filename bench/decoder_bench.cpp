// What running LibRaw in its own process costs: a raw loaded for the editor
// and its embedded preview read, through the decoder program and in this
// process, interleaved, medians of wall time; then the export road (loaded
// at export scale, written as a JPEG of quality 90) and the decoder
// program's peak resident memory.
//
//   decoder_bench <raw> [runs=5] [previews=400]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "brumelin.h"
#include "io/thumbnail.h"
#include "raw/decoder_client.h"
#include "raw/raw_decode.h"

namespace {

double seconds_of(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// VmHWM of a process, in KiB; 0 when it cannot be read.
long peak_resident_kib(int pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace brumelin;
  if (argc < 2) {
    std::fprintf(stderr, "usage: decoder_bench <raw> [runs=5] [previews=400]\n");
    return 2;
  }
  brumelin_init();  // as the application and the command-line tool do
  const std::string raw = argv[1];
  const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
  const int previews = argc > 3 ? std::atoi(argv[3]) : 400;
  std::vector<double> here_load, program_load, here_preview, program_preview;
  LoadedImage image;
  load_raw(raw, 1, image);  // starts the program
  for (int run = 0; run < runs; ++run) {
    here_load.push_back(seconds_of([&] { decode_raw_here(raw, 1, image); }));
    program_load.push_back(seconds_of([&] { load_raw(raw, 1, image); }));
    here_preview.push_back(seconds_of([&] {
      for (int i = 0; i < previews; ++i) read_embedded_preview_here(raw);
    }));
    program_preview.push_back(seconds_of([&] {
      for (int i = 0; i < previews; ++i) read_embedded_preview(raw);
    }));
  }
  const double load_here = median(here_load), load_program = median(program_load);
  std::printf("load (full size)   here %.3f s   program %.3f s   ratio %.3f\n", load_here,
              load_program, load_program / load_here);
  std::printf("embedded previews  here %.0f/s   program %.0f/s\n", previews / median(here_preview),
              previews / median(program_preview));

  EngineContext* ctx = brumelin_create_context();
  const std::string jpeg = (std::filesystem::temp_directory_path() / "decoder_bench.jpeg").string();
  std::vector<double> exports;
  for (int run = 0; run < runs; ++run)
    exports.push_back(seconds_of([&] {
      if (brumelin_load_arw(ctx, raw.c_str(), 1) != 0 ||
          brumelin_export_jpeg(ctx, jpeg.c_str(), 90, 1, 1) != 0)
        std::fprintf(stderr, "export failed: %s\n", brumelin_last_error(ctx));
    }));
  std::printf("export (load, JPEG 90)  %.3f s   decoder peak %ld MiB\n", median(exports),
              peak_resident_kib(decoder::running_program_pid()) / 1024);
  brumelin_destroy_context(ctx);
  std::filesystem::remove(jpeg);
  return 0;
}
