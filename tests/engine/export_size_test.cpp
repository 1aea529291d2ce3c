// Export sizes: the editing-size export keeps its pixels, a full-resolution
// load keeps the whole picture, the output long edge shrinks and never
// enlarges, and settings measured in pixels follow the output size so that
// every size has the editing size's look.
#include <cstdint>
#include <opencv2/imgproc.hpp>

#include "core_support.h"
#include "io/image_decode.h"
#include "look_difference.h"
#include "pipeline/develop.h"
#include "raw_reference.h"

namespace brumelin::test {
namespace {

// The settings that a typical edit touches, the pixel-sized ones among them.
void apply_typical_edit(EngineContext* ctx) {
  brumelin_set_temperature(ctx, 6100);
  brumelin_set_exposure(ctx, 0.3f);
  brumelin_set_contrast(ctx, 15);
  brumelin_set_shadows(ctx, 20);
  brumelin_set_clarity(ctx, 40);
  brumelin_set_texture(ctx, 30);
  brumelin_set_nr_luminance(ctx, 30);
  brumelin_set_nr_color(ctx, 40);
  brumelin_set_sharpening_amount(ctx, 80);
  brumelin_set_sharpening_radius(ctx, 1.2f);
  brumelin_set_sharpening_threshold(ctx, 2);
  brumelin_set_vignette_amount(ctx, -30);
}

// FNV-1a over the decoded file's samples: a change of any one shows.
uint64_t digest(const cv::Mat& img) {
  uint64_t h = 1469598103934665603ull;
  for (int y = 0; y < img.rows; ++y) {
    const uint8_t* p = img.ptr<uint8_t>(y);
    for (size_t i = 0; i < img.cols * img.elemSize(); ++i) h = (h ^ p[i]) * 1099511628211ull;
  }
  return h;
}

// The decoded pixels of the default export of these photos, with and without
// an edit, as the engine wrote them before export sizes existed.
struct DefaultExportCase {
  const char* photo;
  bool edited;
  cv::Size size;
  uint64_t digest;
};

TEST(EditingSizeExport, DecodesToThePixelsItAlwaysHad) {
  const DefaultExportCase cases[] = {
      {"raw/real/blackmagic_pocket4k_cinemadng.dng", false, {2000, 1054}, 0x25a3e19bac4be64aull},
      {"raw/real/blackmagic_pocket4k_cinemadng.dng", true, {2000, 1054}, 0x9eed82998091be4cull},
      {"raw/generated/gen_bggr_rgbthumb_orient6.dng", true, {768, 1024}, 0xa3bfa6b2cc22069bull},
      {"jpeg/olympus_em1ii_bracket_1.jpg", true, {1920, 1440}, 0x626f3ffc361fcde3ull},
  };
  // As the application and the command-line tool run the engine: large
  // images on huge pages (for the rest of this process, too).
  ASSERT_EQ(brumelin_init(), 0);
  ScratchDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.photo) + (c.edited ? " edited" : " as shot"));
    auto ctx = make_context();
    ASSERT_EQ(brumelin_load_arw(ctx.get(), photo(c.photo).c_str(), 1), 0);
    if (c.edited) apply_typical_edit(ctx.get());
    const std::string out = dir.file("out.png");
    ASSERT_EQ(brumelin_export_png(ctx.get(), out.c_str(), 16, 0), 0);
    const cv::Mat written = cv::imread(out, cv::IMREAD_UNCHANGED);
    EXPECT_EQ(written.size(), c.size);
    EXPECT_EQ(digest(written), c.digest);
  }
}

// A full-resolution load is LibRaw's whole memory image through the base
// curve, bit for bit, turned upright where the raw says so; the editing-size
// load of the same raw stays capped.
TEST(FullResolution, ARawKeepsItsWholeDemosaicedPicture) {
  for (const std::string& raw : sample_raws()) {
    SCOPED_TRACE(raw);
    const cv::Mat reference = memory_image_pixels(raw, kFullResolution);
    ASSERT_FALSE(reference.empty());
    auto ctx = make_context();
    ASSERT_EQ(brumelin_load_full_resolution(ctx.get(), raw.c_str()), 0);
    EXPECT_TRUE(same_pixels(ctx->source, reference));
    EXPECT_EQ(brumelin_get_width(ctx.get()), reference.cols);
    EXPECT_EQ(brumelin_get_height(ctx.get()), reference.rows);
    const int longer = std::max(reference.cols, reference.rows);
    EXPECT_FLOAT_EQ(ctx->pixel_scale, longer > 2000 ? longer / 2000.0f : 1.0f);
    ASSERT_EQ(brumelin_load_arw(ctx.get(), raw.c_str(), 1), 0);
    EXPECT_LE(std::max(brumelin_get_width(ctx.get()), brumelin_get_height(ctx.get())), 2000);
    EXPECT_EQ(ctx->pixel_scale, 1.0f);
  }
}

TEST(FullResolution, AnExportOfTheLargestSampleRawHasTheSensorsDemosaicedSize) {
  const std::string raw = photo("raw/real/blackmagic_pocket4k_cinemadng.dng");
  ScratchDir dir;
  auto ctx = make_context();
  ASSERT_EQ(brumelin_load_full_resolution(ctx.get(), raw.c_str()), 0);
  apply_typical_edit(ctx.get());
  ASSERT_EQ(brumelin_export_jpeg(ctx.get(), dir.file("full.jpeg").c_str(), 90, 1, 1), 0);
  EXPECT_EQ(cv::imread(dir.file("full.jpeg")).size(), cv::Size(4128, 2176));
}

TEST(FullResolution, AnOrdinaryImageKeepsItsSizeAndAFailureKeepsThePreviousPhoto) {
  ScratchDir dir;
  write_photo(dir.file("big.jpg"), 6000, 4000);
  auto ctx = make_context();
  ASSERT_EQ(brumelin_load_full_resolution(ctx.get(), dir.file("big.jpg").c_str()), 0);
  EXPECT_EQ(ctx->source.size(), cv::Size(6000, 4000));
  EXPECT_FLOAT_EQ(ctx->pixel_scale, 6000.0f / 4096.0f);
  brumelin_set_exposure(ctx.get(), 1);
  EXPECT_EQ(brumelin_load_full_resolution(ctx.get(), dir.file("missing.png").c_str()), -1);
  EXPECT_EQ(std::string(brumelin_last_error(ctx.get())),
            "OpenCV could not read: " + dir.file("missing.png"));
  EXPECT_EQ(ctx->source.size(), cv::Size(6000, 4000));
  EXPECT_EQ(ctx->params.exposure, 1.0f);
  EXPECT_EQ(brumelin_load_full_resolution(nullptr, "x.png"), -1);
  EXPECT_EQ(brumelin_load_full_resolution(ctx.get(), nullptr), -1);
}

// The long edge shrinks by area averaging and never enlarges; 0 and below
// write the developed size, and loads keep the setting.
TEST(OutputLongEdge, ShrinksLongerPicturesOnly) {
  struct Case {
    int long_edge;
    cv::Size written;
  };
  const Case cases[] = {
      {0, {1200, 900}},    {-5, {1200, 900}},   {600, {600, 450}},
      {1199, {1199, 899}}, {1200, {1200, 900}}, {5000, {1200, 900}},
  };
  ScratchDir dir;
  write_photo(dir.file("in.png"), 1200, 900);
  auto ctx = make_context();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.long_edge);
    brumelin_set_output_long_edge(ctx.get(), c.long_edge);
    ASSERT_EQ(brumelin_load_arw(ctx.get(), dir.file("in.png").c_str(), 1), 0);
    ASSERT_EQ(brumelin_export_png(ctx.get(), dir.file("out.png").c_str(), 16, 0), 0);
    const cv::Mat written = cv::imread(dir.file("out.png"), cv::IMREAD_UNCHANGED);
    EXPECT_EQ(written.size(), c.written);
    brumelin_process(ctx.get());
    cv::Mat expected;
    cv::cvtColor(cap_long_edge(ctx->developed, c.long_edge > 0 ? c.long_edge : 100000), expected,
                 cv::COLOR_RGBA2BGR);
    EXPECT_TRUE(same_pixels(written, expected));
  }
}

// ---- the same look at every size ----------------------------------------------

// A photo's detail at three times the editing size: the real picture,
// enlarged, with fine noise of its own for the sharpening and noise
// reduction to work on.
cv::Mat large_fixture() {
  cv::Mat bgr = cv::imread(photo("jpeg/olympus_em1ii_bracket_1.jpg"));
  cv::Mat rgb, large;
  cv::cvtColor(bgr(cv::Rect(400, 300, 800, 533)), rgb, cv::COLOR_BGR2RGB);
  cv::resize(rgb, large, cv::Size(1800, 1200), 0, 0, cv::INTER_CUBIC);
  cv::Mat noise(large.size(), CV_8UC3);
  cv::RNG(7).fill(noise, cv::RNG::NORMAL, 0, 4);
  cv::add(large, noise, large, cv::noArray(), CV_8UC3);
  return to_image_buffer(large);
}

// The full-size render shrunk to the editing size against the editing-size
// render, as a photographer compares them; without the scale the sharpening,
// clarity, texture and noise reduction of the large picture act on a third of
// the reach and the two no longer match.
TEST(SameLook, ALargeRenderShrunkMatchesTheEditingSizeRender) {
  const cv::Mat full = large_fixture();
  cv::Mat editing;
  cv::resize(full, editing, cv::Size(600, 400), 0, 0, cv::INTER_AREA);
  auto ctx = make_context();
  put_source(ctx.get(), editing);
  apply_typical_edit(ctx.get());
  DevelopParams params = ctx->params;
  cv::Mat small_render, full_render, shrunk;
  develop_image(editing, params, small_render);
  const struct {
    const char* name;
    float scale;
    bool matches;
  } cases[] = {{"scaled", 3.0f, true}, {"unscaled", 1.0f, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    params.pixel_scale = c.scale;
    develop_image(full, params, full_render);
    cv::resize(full_render, shrunk, editing.size(), 0, 0, cv::INTER_AREA);
    const LookDifference d = look_difference(shrunk, small_render);
    std::printf("%s: mean %.2f, 99th percentile %d levels\n", c.name, d.mean, d.p99);
    EXPECT_EQ(d.mean <= 1.5 && d.p99 <= 8, c.matches) << d.mean << " " << d.p99;
  }
}

// The whole road on the largest sample raw (4128 x 2176, twice the editing
// size): its full-resolution export, shrunk, against its editing-size export.
TEST(SameLook, TheFullResolutionExportOfASampleRawShrunkMatchesItsEditingSizeExport) {
  const std::string raw = photo("raw/real/blackmagic_pocket4k_cinemadng.dng");
  ScratchDir dir;
  auto ctx = make_context();
  const auto exported = [&](auto load, const char* name) {
    EXPECT_EQ(load(), 0);
    apply_typical_edit(ctx.get());
    EXPECT_EQ(brumelin_export_png(ctx.get(), dir.file(name).c_str(), 16, 0), 0);
    cv::Mat bgr = cv::imread(dir.file(name), cv::IMREAD_UNCHANGED), rgba;
    cv::cvtColor(bgr, rgba, cv::COLOR_BGR2RGBA);
    return rgba;
  };
  const cv::Mat editing =
      exported([&] { return brumelin_load_arw(ctx.get(), raw.c_str(), 1); }, "editing.png");
  const cv::Mat full =
      exported([&] { return brumelin_load_full_resolution(ctx.get(), raw.c_str()); }, "full.png");
  ASSERT_EQ(full.size(), cv::Size(4128, 2176));
  cv::Mat shrunk;
  cv::resize(full, shrunk, editing.size(), 0, 0, cv::INTER_AREA);
  const LookDifference d = look_difference(shrunk, editing);
  std::printf("mean %.2f, 99th percentile %d levels\n", d.mean, d.p99);
  EXPECT_LE(d.mean, 1.5);
  EXPECT_LE(d.p99, 8);
}

}  // namespace
}  // namespace brumelin::test
