// The context's lifecycle, the error convention of the core exports, the
// setters and the rules for when a render counts as current.
#include <cmath>
#include <functional>
#include <limits>

#include "core_support.h"

namespace brumelin::test {
namespace {

// Drives the exported functions on a context and then reads the context's own fields to see what
// each call changed. Tables of lambdas and function pointers run one test body over many exports,
// with the row's name printed when a check fails. The later tests share a fixture that has a small
// photo loaded, and follow how source, developed and processed change through renders, loads,
// resets and exports. Several tests write those fields by hand to reach a state directly, so they
// depend on the struct's layout as well as on the exports.
uint8_t g_pixels[64];
// One row of 256 counters for each histogram output. The contents are never read; the rows only
// give the calls valid pointers.
uint32_t g_bins[4][256];

// The name is more than a label: the empty-context test compares it with "load_arw" to skip that
// row, so renaming the row means changing that test too.
struct ExportCall {
  const char* name;
  std::function<int32_t(EngineContext*)> call;
};

// Every core export that reports through a result code, called with all its
// pointer arguments valid, so only the context decides the outcome.
const std::vector<ExportCall>& result_exports() {
  // Built on the first call and kept for the whole run, so the returned reference stays valid.
  static const std::vector<ExportCall> calls = {
      {"load_arw", [](EngineContext* c) { return brumelin_load_arw(c, "/nonexistent.png", 1); }},
      {"process", [](EngineContext* c) { return brumelin_process(c); }},
      {"get_preview",
       [](EngineContext* c) { return brumelin_get_preview(c, g_pixels, sizeof g_pixels); }},
      {"get_histogram",
       [](EngineContext* c) {
         return brumelin_get_histogram(c, g_bins[0], g_bins[1], g_bins[2], g_bins[3]);
       }},
      {"export_jpeg",
       [](EngineContext* c) { return brumelin_export_jpeg(c, "/tmp/x.jpeg", 90, 1, 1); }},
      {"export_png", [](EngineContext* c) { return brumelin_export_png(c, "/tmp/x.png", 16, 1); }},
      {"export_tiff",
       [](EngineContext* c) { return brumelin_export_tiff(c, "/tmp/x.tiff", 0, 1); }},
  };
  return calls;
}

TEST(ErrorConvention, NullContextFailsWithoutTouchingAnything) {
  for (const auto& e : result_exports()) EXPECT_EQ(e.call(nullptr), -1) << e.name;
  // With no context there is nowhere to store a message, yet the call must still return readable
  // text instead of a null pointer.
  EXPECT_STREQ(brumelin_last_error(nullptr), "null context");
  EXPECT_EQ(brumelin_get_width(nullptr), 0);
  EXPECT_EQ(brumelin_get_height(nullptr), 0);
  // The exports without a result must simply do nothing.
  brumelin_destroy_context(nullptr);
  brumelin_unload(nullptr);
  brumelin_reset_adjustments(nullptr);
  brumelin_set_exposure(nullptr, 1);
  brumelin_set_crop(nullptr, 0, 0, 1, 1);
  brumelin_set_hsl(nullptr, 0, 1, 1, 1);
  brumelin_set_split_toning(nullptr, 0, 1, 1, 1);
  brumelin_set_bg_blur(nullptr, 5);
  // Two x,y pairs, (0,0) and (1,1). The count passed below is in points, not floats, and is valid,
  // so only the null context can stop the call.
  const float pts[] = {0, 0, 1, 1};
  brumelin_set_tone_curve(nullptr, 0, pts, 2);
  brumelin_reset_tone_curve(nullptr, 0);
}

TEST(ErrorConvention, EmptyContextReportsNoImageLoaded) {
  for (const auto& e : result_exports()) {
    // Loading is the one export here that needs no image beforehand; it would fail over the path,
    // with a different message.
    if (std::string(e.name) == "load_arw") continue;
    // A new context for each export, so a message left by the previous one cannot satisfy the
    // check.
    auto ctx = make_context();
    EXPECT_EQ(e.call(ctx.get()), -1) << e.name;
    EXPECT_STREQ(brumelin_last_error(ctx.get()), "no image loaded") << e.name;
  }
}

TEST(ErrorConvention, MissingPointersFailWithoutAMessage) {
  auto ctx = make_context();
  // A marker text: if one of the calls below wrote or cleared the message, the comparison would
  // show it.
  ctx->last_error = "earlier";
  // With pixels in place, "no image loaded" cannot be the cause of the -1; only the null pointer
  // is left.
  put_source(ctx.get(), uniform16(2, 2, cv::Scalar(1000, 2000, 3000, 65535)));
  uint32_t bins[256];
  // Each row has exactly one null pointer and otherwise usable arguments. The preview size of 1 <<
  // 20 is far above the 16 bytes a 2x2 RGBA picture takes, so size is not the reason for failing
  // either.
  const std::vector<std::pair<const char*, std::function<int32_t()>>> calls = {
      {"load_arw", [&] { return brumelin_load_arw(ctx.get(), nullptr, 1); }},
      {"get_preview", [&] { return brumelin_get_preview(ctx.get(), nullptr, 1 << 20); }},
      {"histogram red",
       [&] { return brumelin_get_histogram(ctx.get(), nullptr, bins, bins, bins); }},
      {"histogram green",
       [&] { return brumelin_get_histogram(ctx.get(), bins, nullptr, bins, bins); }},
      {"histogram blue",
       [&] { return brumelin_get_histogram(ctx.get(), bins, bins, nullptr, bins); }},
      {"histogram lum",
       [&] { return brumelin_get_histogram(ctx.get(), bins, bins, bins, nullptr); }},
      {"export_jpeg", [&] { return brumelin_export_jpeg(ctx.get(), nullptr, 90, 1, 0); }},
      {"export_png", [&] { return brumelin_export_png(ctx.get(), nullptr, 16, 0); }},
      {"export_tiff", [&] { return brumelin_export_tiff(ctx.get(), nullptr, 0, 0); }},
  };
  for (const auto& [name, call] : calls) {
    EXPECT_EQ(call(), -1) << name;
    EXPECT_EQ(ctx->last_error, "earlier") << name;
  }
  // Pointers must be checked before rendering starts: a histogram call that got as far as
  // rendering would have set this flag.
  EXPECT_FALSE(ctx->processed);
}

TEST(Lifecycle, FreshContextHasDefaultsAndNoError) {
  auto ctx = make_context();
  ASSERT_NE(ctx, nullptr);
  EXPECT_STREQ(brumelin_last_error(ctx.get()), "");
  EXPECT_EQ(brumelin_get_width(ctx.get()), 0);
  EXPECT_EQ(brumelin_get_height(ctx.get()), 0);
  // A default that is not zero, so zero-filling the settings would not be enough.
  EXPECT_EQ(ctx->params.temperature, 5500);
  EXPECT_FALSE(ctx->processed);
  EXPECT_FALSE(ctx->mask_valid);
  EXPECT_EQ(ctx->bg_blur, 0);
  // Init and shutdown run here while a context is alive, and that context is destroyed only after
  // shutdown, when the test ends.
  EXPECT_EQ(brumelin_init(), 0);
  brumelin_shutdown();
  EXPECT_STREQ(brumelin_version(), "1.0.0");
}

// Success does not clear the message, so callers must look at the return code first and read the
// text only after a failure.
TEST(Lifecycle, AFailureTextOutlivesLaterSuccesses) {
  ScratchDir dir;
  write_photo(dir.file("ok.png"), 8, 6);
  auto ctx = make_context();
  ASSERT_EQ(brumelin_load_arw(ctx.get(), dir.file("missing.png").c_str(), 1), -1);
  // Copied into a string, so the last comparison does not rest on the returned pointer still
  // showing the old text.
  const std::string failure = brumelin_last_error(ctx.get());
  EXPECT_EQ(failure, "OpenCV could not read: " + dir.file("missing.png"));
  ASSERT_EQ(brumelin_load_arw(ctx.get(), dir.file("ok.png").c_str(), 1), 0);
  ASSERT_EQ(brumelin_process(ctx.get()), 0);
  EXPECT_EQ(brumelin_last_error(ctx.get()), failure);
}

// ---- setters ----------------------------------------------------------------

struct FloatSetter {
  const char* name;
  void (*set)(EngineContext*, float);
  // A pointer to member: it reads the field from whichever settings object is given, and also
  // identifies the row's own field when the others are compared.
  float DevelopParams::*field;
};

// A setter is covered only if it has a row here. The background blur has none because it is stored
// outside DevelopParams and is clamped.
const FloatSetter kFloatSetters[] = {
    {"exposure", brumelin_set_exposure, &DevelopParams::exposure},
    {"brightness", brumelin_set_brightness, &DevelopParams::brightness},
    {"contrast", brumelin_set_contrast, &DevelopParams::contrast},
    {"highlights", brumelin_set_highlights, &DevelopParams::highlights},
    {"shadows", brumelin_set_shadows, &DevelopParams::shadows},
    {"whites", brumelin_set_whites, &DevelopParams::whites},
    {"blacks", brumelin_set_blacks, &DevelopParams::blacks},
    {"temperature", brumelin_set_temperature, &DevelopParams::temperature},
    {"tint", brumelin_set_tint, &DevelopParams::tint},
    {"saturation", brumelin_set_saturation, &DevelopParams::saturation},
    {"vibrance", brumelin_set_vibrance, &DevelopParams::vibrance},
    {"sharpening_amount", brumelin_set_sharpening_amount, &DevelopParams::sharpening_amount},
    {"sharpening_radius", brumelin_set_sharpening_radius, &DevelopParams::sharpening_radius},
    {"sharpening_threshold", brumelin_set_sharpening_threshold,
     &DevelopParams::sharpening_threshold},
    {"nr_luminance", brumelin_set_nr_luminance, &DevelopParams::nr_luminance},
    {"nr_color", brumelin_set_nr_color, &DevelopParams::nr_color},
    {"clarity", brumelin_set_clarity, &DevelopParams::clarity},
    {"texture", brumelin_set_texture, &DevelopParams::texture},
    {"dehaze", brumelin_set_dehaze, &DevelopParams::dehaze},
    {"distortion", brumelin_set_distortion, &DevelopParams::distortion},
    {"ca_correction", brumelin_set_ca_correction, &DevelopParams::ca_correction},
    {"lens_vignette", brumelin_set_lens_vignette, &DevelopParams::lens_vignette},
    {"defringe", brumelin_set_defringe, &DevelopParams::defringe},
    {"rotation", brumelin_set_rotation, &DevelopParams::rotation},
    {"perspective_h", brumelin_set_perspective_h, &DevelopParams::perspective_h},
    {"perspective_v", brumelin_set_perspective_v, &DevelopParams::perspective_v},
    {"vignette_amount", brumelin_set_vignette_amount, &DevelopParams::vignette_amount},
    {"vignette_midpoint", brumelin_set_vignette_midpoint, &DevelopParams::vignette_midpoint},
    {"vignette_roundness", brumelin_set_vignette_roundness, &DevelopParams::vignette_roundness},
    {"grain_amount", brumelin_set_grain_amount, &DevelopParams::grain_amount},
    {"grain_size", brumelin_set_grain_size, &DevelopParams::grain_size},
};

TEST(Setters, EachFloatSetterStoresItsOwnFieldUnchanged) {
  for (const auto& s : kFloatSetters) {
    auto ctx = make_context();
    // A copy by value, taken before the call, so it keeps the defaults while the context changes.
    const DevelopParams before = ctx->params;
    s.set(ctx.get(), -1234.5f);  // far outside any range: nothing clamps
    EXPECT_EQ(ctx->params.*s.field, -1234.5f) << s.name;
    // Every other field keeps its value.
    for (const auto& other : kFloatSetters) {
      if (other.field == s.field) continue;
      EXPECT_EQ(ctx->params.*other.field, before.*other.field) << s.name << " -> " << other.name;
    }
  }
}

TEST(Setters, CompoundSettersStoreAllTheirValues) {
  auto ctx = make_context();
  // Four different values, so two swapped arguments would be noticed.
  brumelin_set_crop(ctx.get(), 0.1f, 0.2f, 0.3f, 0.4f);
  EXPECT_EQ(ctx->params.crop.x, 0.1f);
  EXPECT_EQ(ctx->params.crop.y, 0.2f);
  EXPECT_EQ(ctx->params.crop.width, 0.3f);
  EXPECT_EQ(ctx->params.crop.height, 0.4f);
  // The flags are stored as given and not reduced to 0 or 1, so code reading them must treat them
  // as zero or non-zero.
  brumelin_set_flip_h(ctx.get(), 7);
  brumelin_set_flip_v(ctx.get(), -1);
  EXPECT_EQ(ctx->params.flip_h, 7);
  EXPECT_EQ(ctx->params.flip_v, -1);
  for (int band = 0; band < 8; ++band) {
    // Values differ by band and by field: band 3 gets hue 3.5, saturation -3.25 and luminance 30,
    // so a wrong index or a mixed-up field fails.
    brumelin_set_hsl(ctx.get(), band, band + 0.5f, -band - 0.25f, 10.0f * band);
    EXPECT_EQ(ctx->params.hsl[band].hue, band + 0.5f);
    EXPECT_EQ(ctx->params.hsl[band].saturation, -band - 0.25f);
    EXPECT_EQ(ctx->params.hsl[band].luminance, 10.0f * band);
  }
}

TEST(Setters, HslOutsideTheEightBandsChangesNothing) {
  auto ctx = make_context();
  // The first index past the end, the one just before the start, and the most negative value there
  // is.
  for (int band : {8, -1, std::numeric_limits<int32_t>::min()})
    brumelin_set_hsl(ctx.get(), band, 1, 2, 3);
  for (const auto& b : ctx->params.hsl) {
    EXPECT_EQ(b.hue, 0);
    EXPECT_EQ(b.saturation, 0);
    EXPECT_EQ(b.luminance, 0);
  }
}

TEST(Setters, SplitToningZoneZeroOwnsTheBalance) {
  auto ctx = make_context();
  brumelin_set_split_toning(ctx.get(), 0, 40, 50, 60);
  brumelin_set_split_toning(ctx.get(), 1, 200, 30, -99);
  // A reference, so the checks below see each later setter call without fetching the settings
  // again.
  const auto& s = ctx->params.split_toning;
  EXPECT_EQ(s.highlight_hue, 40);
  EXPECT_EQ(s.highlight_saturation, 50);
  EXPECT_EQ(s.balance, 60);  // zone 1 ignores its balance argument
  EXPECT_EQ(s.shadow_hue, 200);
  EXPECT_EQ(s.shadow_saturation, 30);
  brumelin_set_split_toning(ctx.get(), 7, 1, 2, 3);  // any non-zero zone is the shadows
  EXPECT_EQ(s.shadow_hue, 1);
  EXPECT_EQ(s.balance, 60);
  brumelin_set_split_toning(ctx.get(), 0, 40, 50, -20);
  EXPECT_EQ(s.balance, -20);
}

TEST(Setters, BackgroundBlurIsTheOnlyClampedSetting) {
  auto ctx = make_context();
  // Pairs of input and stored value. NaN compares false with everything, so the order of arguments
  // in a clamp matters: std::min(100.0f, v) gives 100 for NaN, while std::min(v, 100.0f) gives NaN
  // back.
  const std::pair<float, float> cases[] = {{150, 100}, {-5, 0}, {42.5f, 42.5f},
                                           {100, 100}, {0, 0},  {std::nanf(""), 100}};
  for (const auto& [in, stored] : cases) {
    brumelin_set_bg_blur(ctx.get(), in);
    EXPECT_EQ(ctx->bg_blur, stored) << in;
  }
  EXPECT_EQ(ctx->params.exposure, 0);  // it lives outside the develop settings
}

TEST(Setters, ToneCurveSettersFollowTheirGuards) {
  auto ctx = make_context();
  const float three[] = {0, 0, 0.5f, 0.6f, 1, 1};
  brumelin_set_tone_curve(ctx.get(), 2, three, 3);
  // Must stop the test on failure, since the next line indexes the second point.
  ASSERT_EQ(ctx->params.tone_curve[2].size(), 3u);
  EXPECT_EQ(ctx->params.tone_curve[2][1], (CurvePoint{0.5f, 0.6f}));
  brumelin_set_tone_curve(ctx.get(), 2, three, 1);  // too few points: ignored
  // Curves are numbered 0 to 3, so -1 and 4 fall just outside. All the ignored calls must leave
  // the three points stored above.
  brumelin_set_tone_curve(ctx.get(), -1, three, 3);
  brumelin_set_tone_curve(ctx.get(), 4, three, 3);
  brumelin_set_tone_curve(ctx.get(), 2, nullptr, 3);
  EXPECT_EQ(ctx->params.tone_curve[2].size(), 3u);
  for (int c : {0, 1, 3}) EXPECT_EQ(ctx->params.tone_curve[c], identity_curve()) << c;
  // An index out of range must not reset some other curve; curve 2 still having three points shows
  // that.
  brumelin_reset_tone_curve(ctx.get(), 4);
  EXPECT_EQ(ctx->params.tone_curve[2].size(), 3u);
  brumelin_reset_tone_curve(ctx.get(), 2);
  EXPECT_EQ(ctx->params.tone_curve[2], identity_curve());
}

// ---- what survives unload, reset and loads -----------------------------------

void edit_everything(EngineContext* ctx) {
  brumelin_set_exposure(ctx, 1.5f);
  brumelin_set_temperature(ctx, 3000);
  const float pts[] = {0, 0.1f, 1, 0.9f};
  brumelin_set_tone_curve(ctx, 0, pts, 2);
  brumelin_set_bg_blur(ctx, 30);
  // Rows come first here, so this is 6 wide and 4 high, matching the fixture's photo. The mask is
  // written straight into the fields, without an export.
  ctx->mask = cv::Mat(4, 6, CV_8UC1, cv::Scalar(255));
  ctx->mask_valid = true;
}

// Checks mostly defaults that are not zero, because these tell a real reset from plain zeroing. It
// samples the settings and does not cover them all.
void expect_default_params(const DevelopParams& p) {
  EXPECT_EQ(p.exposure, 0);
  EXPECT_EQ(p.temperature, 5500);
  EXPECT_EQ(p.sharpening_radius, 1);
  EXPECT_EQ(p.vignette_midpoint, 50);
  EXPECT_EQ(p.grain_size, 25);
  for (const auto& curve : p.tone_curve) EXPECT_EQ(curve, identity_curve());
}

// Expects the values set by edit_everything, which must have run first. cv::Size takes width
// before height, hence (6, 4) for a mask made with 4 rows and 6 columns.
void expect_mask_and_blur_kept(const EngineContext* ctx) {
  EXPECT_TRUE(ctx->mask_valid);
  EXPECT_EQ(ctx->mask.size(), cv::Size(6, 4));
  EXPECT_EQ(ctx->bg_blur, 30);
}

class LoadedContext : public ::testing::Test {
 protected:
  // A fatal failure here makes GoogleTest skip the test body, so the tests can rely on a loaded
  // 6x4 photo.
  void SetUp() override {
    write_photo(dir.file("photo.png"), 6, 4);
    ASSERT_EQ(brumelin_load_arw(ctx.get(), dir.file("photo.png").c_str(), 4), 0);
  }
  // Declared before the context, so it is destroyed after it: the folder outlives the context that
  // loaded from it.
  ScratchDir dir;
  ContextPtr ctx = make_context();
};

TEST_F(LoadedContext, UnloadEmptiesThePhotoButKeepsSettingsMaskAndError) {
  edit_everything(ctx.get());
  ctx->last_error = "kept";
  // Renders first, so that the checks for an empty developed image and a cleared flag have
  // something to detect.
  ASSERT_EQ(brumelin_process(ctx.get()), 0);
  brumelin_unload(ctx.get());
  EXPECT_EQ(brumelin_get_width(ctx.get()), 0);
  EXPECT_EQ(brumelin_get_height(ctx.get()), 0);
  EXPECT_TRUE(ctx->source.empty());
  EXPECT_TRUE(ctx->developed.empty());
  EXPECT_TRUE(ctx->file_path.empty());
  EXPECT_FALSE(ctx->processed);
  EXPECT_EQ(ctx->params.exposure, 1.5f);
  EXPECT_EQ(ctx->params.temperature, 3000);
  EXPECT_EQ(ctx->last_error, "kept");
  expect_mask_and_blur_kept(ctx.get());
  // Kept last because this failure writes its own message, which would replace the "kept" text
  // checked above.
  EXPECT_EQ(brumelin_process(ctx.get()), -1);
}

TEST_F(LoadedContext, ResetRestoresDefaultsAndClearsTheRender) {
  edit_everything(ctx.get());
  ASSERT_EQ(brumelin_process(ctx.get()), 0);
  brumelin_reset_adjustments(ctx.get());
  expect_default_params(ctx->params);
  EXPECT_FALSE(ctx->processed);
  // The pixels stay, so the photo can be rendered again without another load.
  EXPECT_FALSE(ctx->source.empty());
  expect_mask_and_blur_kept(ctx.get());
}

TEST_F(LoadedContext, ASuccessfulLoadResetsSettingsAndKeepsTheMask) {
  edit_everything(ctx.get());
  ASSERT_EQ(brumelin_process(ctx.get()), 0);
  // 10x3 differs from the first photo's 6x4 in both directions, so the sizes below can only come
  // from the new file.
  write_photo(dir.file("next.jpg"), 10, 3);
  ASSERT_EQ(brumelin_load_arw(ctx.get(), dir.file("next.jpg").c_str(), 1), 0);
  expect_default_params(ctx->params);
  EXPECT_FALSE(ctx->processed);
  EXPECT_EQ(ctx->file_path, dir.file("next.jpg"));
  EXPECT_EQ(brumelin_get_width(ctx.get()), 10);
  EXPECT_EQ(brumelin_get_height(ctx.get()), 3);
  // The mask is kept at 6x4 although the photo is now 10x3, so its size need not match the source
  // after a load.
  expect_mask_and_blur_kept(ctx.get());
}

TEST_F(LoadedContext, AFailedLoadKeepsEverythingButTheRender) {
  edit_everything(ctx.get());
  ASSERT_EQ(brumelin_process(ctx.get()), 0);
  // Copying a cv::Mat shares the pixels and holds a reference to them. The old buffer therefore
  // cannot be freed and its address reused, which makes the pointer comparison below meaningful.
  const cv::Mat source_before = ctx->source;
  for (const std::string& bad : {dir.file("missing.png"), dir.file("missing.arw")}) {
    // Set again on each pass, because the failed load before it has already cleared the flag.
    ctx->processed = true;
    EXPECT_EQ(brumelin_load_arw(ctx.get(), bad.c_str(), 1), -1) << bad;
    EXPECT_FALSE(ctx->processed) << bad;
    EXPECT_EQ(ctx->source.data, source_before.data) << bad;
    EXPECT_EQ(ctx->file_path, dir.file("photo.png")) << bad;
    EXPECT_EQ(ctx->params.exposure, 1.5f) << bad;
  }
  EXPECT_EQ(brumelin_get_width(ctx.get()), 6);
}

TEST_F(LoadedContext, SettersLeaveTheRenderCurrentForHistogramAndExports) {
  uint32_t r[256], g[256], b[256], l[256];
  ASSERT_EQ(brumelin_process(ctx.get()), 0);
  // A deep copy is needed: a plain assignment would share pixels, and a render written into the
  // same buffer would then compare as equal.
  const cv::Mat first = ctx->developed.clone();
  // From here the developed image is out of date with the settings, yet it still counts as
  // current.
  brumelin_set_exposure(ctx.get(), 2);
  EXPECT_TRUE(ctx->processed);
  ASSERT_EQ(brumelin_get_histogram(ctx.get(), r, g, b, l), 0);
  EXPECT_EQ(cv::norm(ctx->developed, first, cv::NORM_INF), 0) << "histogram must not re-render";
  ASSERT_EQ(brumelin_export_png(ctx.get(), dir.file("out.png").c_str(), 16, 0), 0);
  EXPECT_EQ(cv::norm(ctx->developed, first, cv::NORM_INF), 0) << "export must not re-render";
  // 6 x 4 pixels at four bytes each, 96 bytes.
  std::vector<uint8_t> buffer(6 * 4 * 4);
  ASSERT_EQ(brumelin_get_preview(ctx.get(), buffer.data(), static_cast<int32_t>(buffer.size())), 0);
  EXPECT_GT(cv::norm(ctx->developed, first, cv::NORM_INF), 0) << "preview always re-renders";
}

TEST_F(LoadedContext, ExportsRenderWhenNeededButLeaveProcessedClear) {
  brumelin_set_exposure(ctx.get(), 1);
  const std::vector<std::function<int32_t()>> exports = {
      [&] { return brumelin_export_jpeg(ctx.get(), dir.file("a.jpeg").c_str(), 90, 1, 0); },
      [&] { return brumelin_export_png(ctx.get(), dir.file("a.png").c_str(), 8, 0); },
      [&] { return brumelin_export_tiff(ctx.get(), dir.file("a.tiff").c_str(), 0, 0); },
  };
  for (const auto& call : exports) {
    // Empties the previous result, so the size check below proves that this very export rendered.
    ctx->developed.release();
    ASSERT_EQ(call(), 0);
    // Since the flag stays clear, the next export renders again and picks up settings changed in
    // between.
    EXPECT_FALSE(ctx->processed);
    EXPECT_EQ(ctx->developed.size(), ctx->source.size());
  }
  uint32_t r[256], g[256], b[256], l[256];
  ASSERT_EQ(brumelin_get_histogram(ctx.get(), r, g, b, l), 0);
  EXPECT_TRUE(ctx->processed);  // the histogram renders and keeps it
}

TEST_F(LoadedContext, ReportedSizeFollowsTheRenderOnlyWhileItIsCurrent) {
  // Set by hand, with a size different from the 6x4 source, to show which image the getters read.
  ctx->developed = uniform16(3, 2, cv::Scalar::all(0));  // as a crop would leave it
  ctx->processed = true;
  EXPECT_EQ(brumelin_get_width(ctx.get()), 3);
  EXPECT_EQ(brumelin_get_height(ctx.get()), 2);
  // The 3x2 image is still there; clearing the flag alone must send the getters back to the source
  // size.
  ctx->processed = false;
  EXPECT_EQ(brumelin_get_width(ctx.get()), 6);
  EXPECT_EQ(brumelin_get_height(ctx.get()), 4);
  // A raw keeps its decoded pixels in image.pixels, which then decide.
  ctx->image.pixels = uniform16(9, 5, cv::Scalar::all(0));
  // The source is still 6x4, so 9x5 shows that image.pixels takes precedence over it while no
  // render is current.
  EXPECT_EQ(brumelin_get_width(ctx.get()), 9);
  EXPECT_EQ(brumelin_get_height(ctx.get()), 5);
}

// ---- ImageBuffer ------------------------------------------------------------

TEST(ImageBuffer, ConvertsTheFourSupportedTypesAndRejectsOthers) {
  const cv::Mat c16x4(1, 1, CV_16UC4, cv::Scalar(1, 2, 3, 4));
  const cv::Mat c16x3(1, 1, CV_16UC3, cv::Scalar(1, 2, 3));
  const cv::Mat c8x3(1, 1, CV_8UC3, cv::Scalar(1, 2, 255));
  const cv::Mat c8x4(1, 1, CV_8UC4, cv::Scalar(1, 2, 3, 4));
  EXPECT_EQ(to_image_buffer(c16x4).at<cv::Vec4w>(0, 0), cv::Vec4w(1, 2, 3, 4));
  // Three channels gain an opaque alpha of 65535, and the channel order is kept.
  EXPECT_EQ(to_image_buffer(c16x3).at<cv::Vec4w>(0, 0), cv::Vec4w(1, 2, 3, 65535));
  // 8-bit values are multiplied by 257, which maps the full range exactly: 2 becomes 514 and 255
  // becomes 65535.
  EXPECT_EQ(to_image_buffer(c8x3).at<cv::Vec4w>(0, 0), cv::Vec4w(257, 514, 65535, 65535));
  // A stored alpha is scaled like the colours, 4 x 257 = 1028, and not replaced by opaque.
  EXPECT_EQ(to_image_buffer(c8x4).at<cv::Vec4w>(0, 0), cv::Vec4w(257, 514, 771, 1028));
  // An empty image comes back empty and does not count as an unsupported type.
  EXPECT_TRUE(to_image_buffer(cv::Mat()).empty());
  for (int type : {CV_8UC1, CV_16UC1, CV_32FC3, CV_32FC4}) {
    try {
      to_image_buffer(cv::Mat(1, 1, type, cv::Scalar::all(0)));
      // Reached only if nothing was thrown. It records a failure without ending the test, so the
      // remaining types are still tried.
      ADD_FAILURE() << "type " << type << " accepted";
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), "ImageBuffer: unsupported cv::Mat type");
    }
  }
}

}  // namespace
}  // namespace brumelin::test
