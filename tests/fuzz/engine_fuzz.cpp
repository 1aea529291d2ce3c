// One input goes through everything a folder of photos goes through in the
// program: thumbnail, perceptual hash, loading, metadata, rendering and an
// export that copies the metadata. The engine decides by the file name how to
// decode, so the bytes are written under the raw decoder's name and, when they
// start like an ordinary image, under that format's name as well.
#include <brumelin.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const std::string& work_folder() {
  static const std::string folder = [] {
    std::string pattern = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") +
                          "/brumelin-fuzz.XXXXXX";
    if (!mkdtemp(pattern.data())) std::abort();
    return pattern;
  }();
  return folder;
}

bool starts_with(const uint8_t* data, size_t size, const char* magic, size_t length,
                 size_t at = 0) {
  return size >= at + length && std::memcmp(data + at, magic, length) == 0;
}

// The ordinary format the bytes claim to be, if any.
const char* ordinary_extension(const uint8_t* data, size_t size) {
  if (starts_with(data, size, "\xFF\xD8", 2)) return ".jpg";
  if (starts_with(data, size, "\x89PNG", 4)) return ".png";
  if (starts_with(data, size, "BM", 2)) return ".bmp";
  if (starts_with(data, size, "RIFF", 4) && starts_with(data, size, "WEBP", 4, 8)) return ".webp";
  for (const char* tiff : {"II*\0", "MM\0*", "II+\0", "MM\0+"})  // classic and big
    if (starts_with(data, size, tiff, 4)) return ".tif";
  return nullptr;
}

bool write_file(const std::string& path, const uint8_t* data, size_t size) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
  return std::fclose(file) == 0 && written;
}

// What the folder browser asks of a file without loading it.
void context_free_reads(const std::string& path) {
  uint8_t* bytes = nullptr;
  int32_t size = 0;
  if (brumelin_extract_thumbnail(path.c_str(), &bytes, &size) == 0 && (!bytes || size <= 0))
    std::abort();
  brumelin_free_thumb(bytes);
  uint64_t hash = 0;
  brumelin_phash(path.c_str(), &hash);
  BrumelinExif record;
  brumelin_read_file_exif(path.c_str(), &record);
}

void load_develop_and_export(EngineContext* ctx, const std::string& path) {
  if (brumelin_load_arw(ctx, path.c_str(), 4) != 0) return;
  const int32_t width = brumelin_get_width(ctx), height = brumelin_get_height(ctx);
  if (width <= 0 || height <= 0) std::abort();  // a load reported as success must hold a picture
  BrumelinExif record;
  brumelin_get_exif(ctx, &record);
  brumelin_set_exposure(ctx, 0.5f);
  brumelin_set_clarity(ctx, 20.0f);
  if (brumelin_process(ctx) == 0) {
    std::vector<uint8_t> preview(size_t(width) * size_t(height) * 4);
    brumelin_get_preview(ctx, preview.data(), int32_t(preview.size()));
  }
  const std::string exported = work_folder() + "/exported.jpg";
  brumelin_export_jpeg(ctx, exported.c_str(), 90, 0, 1);
  std::remove(exported.c_str());
  brumelin_unload(ctx);
}

void run_as(EngineContext* ctx, const char* extension, const uint8_t* data, size_t size) {
  const std::string path = work_folder() + "/input" + extension;
  if (!write_file(path, data, size)) std::abort();
  context_free_reads(path);
  load_develop_and_export(ctx, path);
  std::remove(path.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static EngineContext* ctx = [] {
    if (brumelin_init() != 0) std::abort();
    return brumelin_create_context();
  }();
  if (!ctx) std::abort();
  run_as(ctx, ".arw", data, size);
  if (const char* extension = ordinary_extension(data, size)) run_as(ctx, extension, data, size);
  return 0;
}
