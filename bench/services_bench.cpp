// Thumbnails and perceptual hashes (alone, and with the sharpness of the same
// decode, as the duplicate search asks for them) per second over a folder of
// photos, raw and ordinary files apart. The sample photos are copied into a scratch
// folder until each kind has at least `per_kind` files; each kind is timed
// in `passes` interleaved passes and the median rate is reported, since one
// pass on a shared machine can be a quarter off.
//
//   services_bench <photo folder> [per_kind=120] [passes=5]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "brumelin.h"
#include "io/file_access.h"

namespace fs = std::filesystem;

namespace {

bool thumbnail_ok(const std::string& path) {
  uint8_t* bytes = nullptr;
  int32_t size = 0;
  const int32_t rc = brumelin_extract_thumbnail(path.c_str(), &bytes, &size);
  brumelin_free_thumb(bytes);
  return rc == 0;
}

bool hash_ok(const std::string& path) {
  uint64_t hash = 0;
  return brumelin_phash(path.c_str(), &hash) == 0;
}

bool hash_and_sharpness_ok(const std::string& path) {
  uint64_t hash = 0;
  double sharpness = 0;
  return brumelin_phash_sharpness(path.c_str(), &hash, &sharpness) == 0;
}

// Samples that both services accept, by kind.
void collect(const std::string& folder, std::vector<std::string>& raw,
             std::vector<std::string>& ordinary) {
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file() || entry.path().extension() == ".md") continue;
    const std::string path = entry.path().string();
    if (!thumbnail_ok(path) || !hash_ok(path)) continue;
    (brumelin::is_ordinary_image(path) ? ordinary : raw).push_back(path);
  }
}

std::vector<std::string> copies(const std::vector<std::string>& samples, size_t count,
                                const fs::path& into, const char* prefix) {
  std::vector<std::string> out;
  for (size_t i = 0; i < count && !samples.empty(); ++i) {
    const fs::path& src = samples[i % samples.size()];
    const fs::path dst = into / (prefix + std::to_string(i) + "_" + src.filename().string());
    fs::copy_file(src, dst, fs::copy_options::overwrite_existing);
    out.push_back(dst.string());
  }
  return out;
}

template <class Call>
double per_second(const std::vector<std::string>& files, Call call) {
  const auto start = std::chrono::steady_clock::now();
  size_t failures = 0;
  for (const auto& f : files) failures += call(f) ? 0 : 1;
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (failures) std::fprintf(stderr, "%zu calls failed\n", failures);
  return files.size() / seconds;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void report(const char* kind, const std::vector<std::string>& files, int passes) {
  std::vector<double> thumbs, hashes, sharp;
  for (int pass = 0; pass < passes; ++pass) {
    thumbs.push_back(per_second(files, thumbnail_ok));
    hashes.push_back(per_second(files, hash_ok));
    sharp.push_back(per_second(files, hash_and_sharpness_ok));
  }
  std::printf(
      "%-9s %4zu files  thumbnails %8.1f /s  hashes %8.1f /s  with sharpness %8.1f /s"
      "  (median of %d passes)\n",
      kind, files.size(), median(thumbs), median(hashes), median(sharp), passes);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <photo folder> [per_kind=120] [passes=5]\n", argv[0]);
    return 2;
  }
  brumelin_init();  // as the application and the command-line tool do
  const size_t per_kind = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 120;
  const int passes = std::max(1, argc > 3 ? std::atoi(argv[3]) : 5);
  std::vector<std::string> raw_samples, ordinary_samples;
  collect(argv[1], raw_samples, ordinary_samples);

  std::string pattern = (fs::temp_directory_path() / "brumelin-bench-XXXXXX").string();
  if (!mkdtemp(pattern.data())) return 1;
  const fs::path scratch = pattern;
  const auto raw = copies(raw_samples, per_kind, scratch, "r");
  const auto ordinary = copies(ordinary_samples, per_kind, scratch, "o");
  std::printf("%zu photos in %s (%zu raw samples, %zu ordinary samples)\n",
              raw.size() + ordinary.size(), scratch.c_str(), raw_samples.size(),
              ordinary_samples.size());
  report("raw", raw, passes);
  report("ordinary", ordinary, passes);
  fs::remove_all(scratch);
  return 0;
}
