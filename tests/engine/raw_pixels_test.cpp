// Every sample raw, decoded here and through the decoder program at each
// preview scale, gives exactly the pixels of LibRaw's memory image through
// the base curve; exported, exactly the same JPEG.
#include <fstream>
#include <iterator>

#include "core_support.h"
#include "raw_reference.h"

namespace brumelin::test {
namespace {

std::vector<uint8_t> exported_jpeg(EngineContext* ctx, const std::string& path) {
  EXPECT_EQ(brumelin_export_jpeg(ctx, path.c_str(), 90, 1, 1), 0) << brumelin_last_error(ctx);
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(RawPixels, AreThoseOfTheMemoryImageAtEveryScale) {
  const std::vector<std::string> raws = sample_raws();
  ASSERT_GE(raws.size(), 7u);
  for (const std::string& raw : raws) {
    SCOPED_TRACE(raw);
    expect_memory_image_pixels(raw, {1, 2, 3, 4});
  }
}

// The samples are small; a turned photo over the cap takes the copy that
// turns it, then both shrinks.
TEST(RawPixels, OfATurnedRawOverTheCapAreThoseOfTheMemoryImage) {
  if (!raw_generator_available()) GTEST_SKIP() << "python3-numpy/python3-pil missing";
  ScratchDir dir;
  write_photo(dir.file("wide.png"), 2600, 1700);
  ASSERT_TRUE(make_raw(dir.file("wide.png"), dir.file("turned.dng"),
                       "--preview none --orientation 6 --noise 2"));
  expect_memory_image_pixels(dir.file("turned.dng"), {1, 4});
}

TEST(RawPixels, ExportTheJpegOfTheMemoryImage) {
  ScratchDir dir;
  for (const std::string& raw : sample_raws()) {
    SCOPED_TRACE(raw);
    auto loaded = make_context();
    ASSERT_EQ(brumelin_load_arw(loaded.get(), raw.c_str(), 1), 0)
        << brumelin_last_error(loaded.get());
    auto reference = make_context();
    reference->image.pixels = memory_image_pixels(raw, 1);
    reference->source = reference->image.pixels.clone();
    reference->file_path = raw;  // the EXIF copy reads it
    EXPECT_EQ(exported_jpeg(loaded.get(), dir.file("loaded.jpeg")),
              exported_jpeg(reference.get(), dir.file("reference.jpeg")));
  }
}

}  // namespace
}  // namespace brumelin::test
