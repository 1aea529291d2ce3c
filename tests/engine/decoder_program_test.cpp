// LibRaw in its own process: the same pixels, bytes and records as decoding
// here, and a file that kills or hangs the decoder costs one call only.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "brumelin.h"
#include "io/thumbnail.h"
#include "raw/decoder_client.h"
#include "raw/raw_decode.h"
#include "raw_reference.h"
#include "service_files.h"

namespace brumelin {
namespace {

using service_files::photo;
using test::same_pixels;
using test::sample_raws;

TEST(DecoderProgram, GivesWhatDecodingHereGives) {
  ASSERT_FALSE(decoder::program_path().empty());
  const std::vector<std::string> raws = sample_raws();
  ASSERT_GE(raws.size(), 5u);
  for (const std::string& raw : raws) {
    SCOPED_TRACE(raw);
    for (int scale : {1, 4}) {
      LoadedImage here, there;
      const std::string error_here = decode_raw_here(raw, scale, here);
      EXPECT_EQ(load_raw(raw, scale, there), error_here);
      EXPECT_TRUE(same_pixels(here.pixels, there.pixels));
      EXPECT_EQ(std::tie(here.width, here.height, here.iso, here.shutter, here.aperture,
                         here.focal_length, here.flip),
                std::tie(there.width, there.height, there.iso, there.shutter, there.aperture,
                         there.focal_length, there.flip));
      EXPECT_STREQ(here.make, there.make);
      EXPECT_STREQ(here.model, there.model);
    }
    const EmbeddedPreview here = read_embedded_preview_here(raw),
                          there = read_embedded_preview(raw);
    EXPECT_EQ(here.code, there.code);
    EXPECT_EQ(here.jpeg, there.jpeg);
    EXPECT_TRUE(same_pixels(here.rgb, there.rgb));
  }
}

// Each of these ends the decoder in LibRaw 0.20 (an abort, a heap overflow
// caught by the allocator or the sanitizer), or is decoded as it should be.
TEST(DecoderProgram, AFileThatKillsTheDecoderCostsOneCall) {
  const std::string good = photo("raw/generated/gen_kitchen_rggb_jpegpreview_gps.dng");
  EngineContext* ctx = brumelin_create_context();
  for (const char* hostile :
       {"hostile/decoder_model_name_overflow.dng", "hostile/decoder_preview_overflow.dng"}) {
    SCOPED_TRACE(hostile);
    const std::string path = photo(hostile);
    if (brumelin_load_arw(ctx, path.c_str(), 4) != 0) {
      const std::string message = brumelin_last_error(ctx);
      EXPECT_EQ(message.rfind("LibRaw ", 0), 0u) << message;
    }
    uint8_t* bytes = nullptr;
    int32_t size = 0;
    brumelin_extract_thumbnail(path.c_str(), &bytes, &size);
    brumelin_free_thumb(bytes);
    uint64_t hash = 0;
    brumelin_phash(path.c_str(), &hash);

    // The next call on a good raw works, whatever became of the decoder.
    EXPECT_EQ(brumelin_load_arw(ctx, good.c_str(), 4), 0) << brumelin_last_error(ctx);
    EXPECT_EQ(brumelin_extract_thumbnail(good.c_str(), &bytes, &size), 0);
    brumelin_free_thumb(bytes);
  }
  brumelin_destroy_context(ctx);
}

TEST(DecoderProgram, ADeadDecoderIsStartedAgain) {
  const std::string good = photo("raw/generated/gen_kitchen_rggb_jpegpreview_gps.dng");
  LoadedImage image;
  ASSERT_EQ(load_raw(good, 4, image), "");
  const int first = decoder::running_program_pid();
  ASSERT_GT(first, 0);
  ASSERT_EQ(kill(first, SIGKILL), 0);
  // The call that finds it dead fails with the decoder named; the next one starts a new one.
  EXPECT_EQ(load_raw(good, 4, image), "LibRaw open_file failed: the decoder stopped on this file");
  EXPECT_EQ(load_raw(good, 4, image), "");
  EXPECT_NE(decoder::running_program_pid(), first);
}

// The bytes of the program's shared area that hold pages, found by the
// name the program gives it; -1 without one.
long long shared_area_bytes(int pid) {
  const std::filesystem::path fds = "/proc/" + std::to_string(pid) + "/fd";
  for (const auto& fd : std::filesystem::directory_iterator(fds)) {
    std::error_code error;
    const std::string target = std::filesystem::read_symlink(fd.path(), error).string();
    if (error || target.find("memfd:brumelin-decoded") == std::string::npos) continue;
    struct stat facts {};
    if (stat(fd.path().c_str(), &facts) == 0) return static_cast<long long>(facts.st_blocks) * 512;
  }
  return -1;
}

// A whole sensor's picture is given back once copied out, by the time the
// program is asked anything else: the area keeps its size, not its pages.
TEST(DecoderProgram, AFullResolutionPictureLeavesNoPagesInTheSharedArea) {
  const std::string raw = photo("raw/real/blackmagic_pocket4k_cinemadng.dng");
  LoadedImage image;
  ASSERT_EQ(load_raw(raw, kFullResolution, image), "");
  const long long picture = static_cast<long long>(image.pixels.total() * image.pixels.elemSize());
  ASSERT_GT(picture, 64ll << 20);
  const EmbeddedPreview preview = read_embedded_preview(raw);  // the next request
  const long long kept = shared_area_bytes(decoder::running_program_pid());
  ASSERT_GE(kept, 0) << "no shared area";
  EXPECT_LT(kept, picture / 8) << preview.code;
}

}  // namespace
}  // namespace brumelin
