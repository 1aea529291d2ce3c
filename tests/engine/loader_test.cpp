// Loading: which route a path takes, the ordinary-image and raw routes, the
// long-edge caps, the raw base curve and every way a load can fail.
#include <libraw/libraw.h>

#include <fstream>
#include <opencv2/imgproc.hpp>

#include "core_support.h"
#include "io/file_access.h"
#include "raw/raw_decode.h"
#include "raw_reference.h"

namespace brumelin::test {
namespace {

// The text after the last dot decides, in any letter case. A dot in a folder name does not count,
// a name without a dot has no extension, and a bare ".png" does count, although std::filesystem
// would report no extension for it.
TEST(Routing, OnlyTheSevenImageExtensionsTakeTheOrdinaryRoute) {
  const std::pair<const char*, bool> cases[] = {
      {"a.jpg", true},
      {"A.JPG", true},
      {"x.Jpeg", true},
      {"p.PNG", true},
      {"t.tif", true},
      {"t.TiFf", true},
      {"b.bmp", true},
      {"w.WebP", true},
      {".png", true},
      {"dir.arw/pic.jpeg", true},
      {"r.arw", false},
      {"r.ARW", false},
      {"r.dng", false},
      {"r.nef", false},
      {"jpg", false},
      {"abc", false},
      {"", false},
      {"a.jpg.arw", false},
      {"photo.jpeg.bak", false},
      {"a.jpe", false},
      {"a.gif", false},
  };
  for (const auto& [path, ordinary] : cases) EXPECT_EQ(is_ordinary_image(path), ordinary) << path;
}

TEST(Routing, TheExtensionDecidesEvenWhenTheContentDisagrees) {
  auto ctx = make_context();
  // A JPEG named .arw goes to the raw decoder, which rejects it.
  EXPECT_EQ(brumelin_load_arw(ctx.get(), photo("raw/bad/jpeg_content_named.arw").c_str(), 1), -1);
  // The expected text is taken from LibRaw itself, so a reworded message in another LibRaw version
  // does not break the test.
  EXPECT_EQ(std::string(brumelin_last_error(ctx.get())),
            std::string("LibRaw open_file failed: ") + libraw_strerror(LIBRAW_FILE_UNSUPPORTED));
  // The same bytes under an upper-case image extension load as an image.
  ScratchDir dir;
  // The copy changes nothing but the name, so the different outcome can come only from the
  // extension.
  std::filesystem::copy_file(photo("raw/bad/jpeg_content_named.arw"), dir.file("SHOT.JPG"));
  EXPECT_EQ(brumelin_load_arw(ctx.get(), dir.file("SHOT.JPG").c_str(), 4), 0);
  EXPECT_EQ(brumelin_get_width(ctx.get()), 600);
  EXPECT_EQ(brumelin_get_height(ctx.get()), 450);
}

// ---- base curve ---------------------------------------------------------------

TEST(BaseCurve, LiftsMidTonesAndKeepsItsEnds) {
  const auto& table = base_curve();
  EXPECT_EQ(table[0], 0);
  EXPECT_EQ(table[65535], 65535);
  // Turns a fraction into the nearest table index and the entry back into a fraction. For 0.5 the
  // index is 32768, and the entry must lie near 0.58 * 65535, about 38010.
  auto at = [&](double x) { return table[static_cast<size_t>(std::lround(x * 65535))] / 65535.0; };
  EXPECT_NEAR(at(0.5), 0.58, 1e-4);
  EXPECT_NEAR(at(0.2), 0.22, 1e-4);
  EXPECT_NEAR(at(0.8), 0.88, 1e-4);
  // The table must never fall, or brighter input would come out darker. ASSERT stops at the first
  // bad entry instead of reporting thousands.
  for (size_t i = 1; i < table.size(); ++i) ASSERT_LE(table[i - 1], table[i]) << "at " << i;
  // Comparing addresses shows that a second call returns the same table, not an equal copy.
  EXPECT_EQ(&base_curve(), &table) << "built once per process";
}

// ---- ordinary route --------------------------------------------------------------

TEST(OrdinaryRoute, DeliversRedGreenBlueWidenedTo16Bits) {
  ScratchDir dir;
  cv::Mat bgr(1, 2, CV_8UC3);
  // OpenCV stores blue first, so this pixel has red 30, green 20 and blue 10.
  bgr.at<cv::Vec3b>(0, 0) = {10, 20, 30};
  bgr.at<cv::Vec3b>(0, 1) = {255, 0, 1};
  // PNG keeps the bytes exactly. JPEG would alter them and spoil the exact comparison below.
  ASSERT_TRUE(cv::imwrite(dir.file("two.png"), bgr));
  auto ctx = make_context();
  // A raw load first, so that the ordinary one must clear the raw's record.
  ASSERT_EQ(
      brumelin_load_arw(ctx.get(), photo("raw/generated/gen_grbg_12bit_nopreview.dng").c_str(), 4),
      0);
  // Makes sure the raw load left a record, since otherwise the checks for an empty one would prove
  // nothing.
  ASSERT_FALSE(ctx->image.pixels.empty());
  ASSERT_EQ(brumelin_load_arw(ctx.get(), dir.file("two.png").c_str(), 4), 0);
  ASSERT_EQ(ctx->source.type(), CV_16UC4);
  // Multiplying by 257 spreads 8 bits over the whole 16-bit range: 255 * 257 = 65535, and 30
  // becomes 7710. Red now comes first, and the added alpha is opaque.
  EXPECT_EQ(ctx->source.at<cv::Vec4w>(0, 0), cv::Vec4w(30 * 257, 20 * 257, 10 * 257, 65535));
  EXPECT_EQ(ctx->source.at<cv::Vec4w>(0, 1), cv::Vec4w(257, 0, 65535, 65535));
  // After an ordinary load the pixels are held in source alone, while image, which describes a
  // raw, must be back to its empty state.
  EXPECT_TRUE(ctx->image.pixels.empty());
  EXPECT_STREQ(ctx->image.make, "");
  EXPECT_EQ(ctx->image.iso, 0);
  EXPECT_EQ(ctx->image.width, 0);
}

TEST(OrdinaryRoute, CapsTheLongEdgeAt4096) {
  ScratchDir dir;
  write_photo(dir.file("big.jpg"), 6000, 4000);
  // Exactly at the limit, so it must not be scaled. It is a PNG so that the pixels can be compared
  // one by one.
  write_photo(dir.file("wide.png"), 4096, 100);
  auto ctx = make_context();
  ASSERT_EQ(brumelin_load_arw(ctx.get(), dir.file("big.jpg").c_str(), 1), 0);
  // 4000 * 4096 / 6000 is 2730.67, rounded to 2731.
  EXPECT_EQ(ctx->source.size(), cv::Size(4096, 2731));
  ASSERT_EQ(brumelin_load_arw(ctx.get(), dir.file("wide.png").c_str(), 1), 0);
  EXPECT_EQ(ctx->source.size(), cv::Size(4096, 100));
  cv::Mat rgb;
  cv::cvtColor(cv::imread(dir.file("wide.png")), rgb, cv::COLOR_BGR2RGB);
  EXPECT_EQ(cv::norm(ctx->source, to_image_buffer(rgb), cv::NORM_INF), 0) << "kept unscaled";
}

TEST(OrdinaryRoute, UnreadableFilesWithImageExtensionsFailWithThePath) {
  ScratchDir dir;
  { std::ofstream(dir.file("empty.jpg")); }
  { std::ofstream(dir.file("text.png")) << "this is not a picture at all"; }
  {
    // The first 100 bytes of a real JPEG look right at the start but hold no complete picture.
    std::ifstream src(photo("jpeg/orientation/landscape_orient1.jpg"), std::ios::binary);
    std::vector<char> head(100);
    src.read(head.data(), static_cast<std::streamsize>(head.size()));
    // The temporary stream is flushed and closed at the end of this statement, so the file is
    // complete before it is loaded.
    std::ofstream(dir.file("cut.jpeg"), std::ios::binary).write(head.data(), 100);
  }
  // A folder with an image extension takes the ordinary route as well, and must fail like an
  // unreadable file.
  std::filesystem::create_directory(dir.file("folder.webp"));
  write_photo(dir.file("good.png"), 5, 5);
  auto ctx = make_context();
  // This good photo has a size of its own, 5 x 5, which shows after each failure that the earlier
  // source is still in place.
  ASSERT_EQ(brumelin_load_arw(ctx.get(), dir.file("good.png").c_str(), 1), 0);
  for (const char* name : {"missing.png", "empty.jpg", "text.png", "cut.jpeg", "folder.webp"}) {
    const std::string path = dir.file(name);
    EXPECT_EQ(brumelin_load_arw(ctx.get(), path.c_str(), 1), -1) << name;
    EXPECT_EQ(brumelin_last_error(ctx.get()), "OpenCV could not read: " + path);
    EXPECT_EQ(ctx->source.size(), cv::Size(5, 5)) << name;
  }
}

// ---- raw route --------------------------------------------------------------------

TEST(RawRoute, DecodesARealDngWithItsCameraRecord) {
  auto ctx = make_context();
  const std::string path = photo("raw/real/canon550d_magiclantern_colorchart.dng");
  ASSERT_EQ(brumelin_load_arw(ctx.get(), path.c_str(), 1), 0) << brumelin_last_error(ctx.get());
  const LoadedImage& img = ctx->image;
  EXPECT_STREQ(img.make, "Canon");
  EXPECT_STREQ(img.model, "EOS Kiss X4");
  EXPECT_TRUE(img.error.empty());
  EXPECT_EQ(img.width, img.pixels.cols);
  EXPECT_EQ(img.height, img.pixels.rows);
  EXPECT_GT(img.width, img.height);
  ASSERT_EQ(img.pixels.type(), CV_16UC4);
  // Separate buffers mean that writing to source cannot alter the decoded pixels. The next line
  // checks that the contents are nevertheless equal.
  EXPECT_NE(ctx->source.data, img.pixels.data) << "source is its own copy";
  EXPECT_EQ(cv::norm(ctx->source, img.pixels, cv::NORM_INF), 0);
  EXPECT_EQ(ctx->file_path, path);
  std::vector<cv::Mat> planes;
  cv::split(ctx->source, planes);
  double lo, hi;
  cv::minMaxLoc(planes[3], &lo, &hi);
  // 65535 is the largest 16-bit value, so checking the minimum alone proves that the whole alpha
  // plane is opaque.
  EXPECT_EQ(lo, 65535);
  const cv::Scalar mean = cv::mean(ctx->source);
  // A rough floor of about 9 percent of full scale, meant to catch a nearly black decode without
  // fixing exact colours.
  for (int c = 0; c < 3; ++c) EXPECT_GT(mean[c], 6000) << "channel " << c << " is not dark";
}

TEST(RawRoute, CopiesTheShootingRecord) {
  auto ctx = make_context();
  ASSERT_EQ(brumelin_load_arw(
                ctx.get(), photo("raw/generated/gen_kitchen_rggb_jpegpreview_gps.dng").c_str(), 4),
            0);
  const LoadedImage& img = ctx->image;
  EXPECT_STREQ(img.make, "Brumelin");
  EXPECT_EQ(img.iso, 200);
  EXPECT_FLOAT_EQ(img.aperture, 8);
  // The shutter is held in seconds, as a fraction and not as its reciprocal.
  EXPECT_FLOAT_EQ(img.shutter, 1.0f / 15);
  EXPECT_FLOAT_EQ(img.focal_length, 7);
  EXPECT_LE(std::strlen(img.make), 63u);
  EXPECT_LE(std::strlen(img.model), 63u);
}

TEST(RawRoute, CutsLongCameraNamesTo63Characters) {
  if (!raw_generator_available()) GTEST_SKIP() << "python3-numpy/python3-pil missing";
  ScratchDir dir;
  write_photo(dir.file("small.png"), 64, 48);
  // Both names are longer than the limit of 63. They contain no spaces because they go unquoted
  // into the generator's option string.
  const std::string make(80, 'M'), model(100, 'm');
  ASSERT_TRUE(make_raw(dir.file("small.png"), dir.file("names.dng"),
                       "--preview none --make " + make + " --model " + model));
  auto ctx = make_context();
  ASSERT_EQ(brumelin_load_arw(ctx.get(), dir.file("names.dng").c_str(), 1), 0)
      << brumelin_last_error(ctx.get());
  // The front part must survive unchanged, so the name is cut at the end and not rejected or
  // emptied.
  EXPECT_EQ(std::string(ctx->image.make), make.substr(0, 63));
  EXPECT_EQ(std::string(ctx->image.model), model.substr(0, 63));
}

// Scales below 1 act as 1 and scales above 4 act as 4: -3 gives the full 960 x 720 and 9 gives 240
// x 180. Scale 3 shares the half size of scale 2. One context serves all the loads, so a size left
// over from the load before would show up.
TEST(RawRoute, PreviewScaleIsClampedAndPicksTheDecodeSize) {
  // 960 x 720 sensor: scale 1 decodes in full, 2 and 3 at half size, 4 halves again.
  const std::pair<int, cv::Size> cases[] = {
      {1, {960, 720}}, {0, {960, 720}}, {-3, {960, 720}}, {2, {480, 360}},
      {3, {480, 360}}, {4, {240, 180}}, {9, {240, 180}},
  };
  auto ctx = make_context();
  const std::string path = photo("raw/generated/gen_grbg_12bit_nopreview.dng");
  for (const auto& [scale, size] : cases) {
    ASSERT_EQ(brumelin_load_arw(ctx.get(), path.c_str(), scale), 0) << scale;
    EXPECT_EQ(ctx->source.size(), size) << "previewScale " << scale;
    EXPECT_EQ(brumelin_get_width(ctx.get()), size.width);
  }
}

TEST(RawRoute, KeepsTheOrientationTheDecoderDelivers) {
  auto ctx = make_context();
  ASSERT_EQ(
      brumelin_load_arw(ctx.get(), photo("raw/generated/gen_bggr_rgbthumb_orient6.dng").c_str(), 1),
      0);
  EXPECT_EQ(ctx->source.size(), cv::Size(768, 1024));
  // The flip value stays on record beside pixels that are 768 wide and 1024 high. In LibRaw, 6
  // stands for a quarter turn clockwise.
  EXPECT_EQ(ctx->image.flip, 6);
}

// A 6000 x 4000 raw, made once for the suite.
class LargeRaw : public ::testing::Test {
 protected:
  // Runs once before the first test of the suite, because writing a raw of this size for each test
  // would be slow. It returns quietly when the generator is missing and leaves raw_ empty when it
  // fails; SetUp then turns the first into a skip and the second into a failure.
  static void SetUpTestSuite() {
    if (!raw_generator_available()) return;
    // The process number keeps test programs running at the same time out of each other's folder.
    folder_ = std::filesystem::temp_directory_path() /
              ("brumelin-large-raw-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
    const std::string rgb = (folder_ / "scene.png").string();
    write_photo(rgb, 6000, 4000);
    const std::string dng = (folder_ / "large.dng").string();
    if (make_raw(rgb, dng, "--preview none")) raw_ = dng;
  }
  static void TearDownTestSuite() {
    // The overload with an error code does not throw, so a failed clean-up cannot upset the test
    // run. If the generator was missing, folder_ is an empty path and there is nothing to remove.
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  void SetUp() override {
    if (!raw_generator_available()) GTEST_SKIP() << "python3-numpy/python3-pil missing";
    ASSERT_FALSE(raw_.empty()) << "the raw generator failed";
  }
  // Static because GoogleTest builds a new fixture object for each test, while the generated file
  // must outlive them all.
  static inline std::filesystem::path folder_;
  static inline std::string raw_;
};

// Scale 1 starts from 6000 x 4000 and scales 2 and 3 from the half-size 3000 x 2000; all three are
// brought down to 2000 wide, with a height of 1333.33 rounded to 1333. Scale 4 halves 3000 x 2000
// to 1500 x 1000, which is already under the cap.
TEST_F(LargeRaw, IsNeverHeldOrExportedAbove2000Pixels) {
  const std::pair<int, cv::Size> cases[] = {
      {1, {2000, 1333}}, {2, {2000, 1333}}, {3, {2000, 1333}}, {4, {1500, 1000}}};
  auto ctx = make_context();
  for (const auto& [scale, size] : cases) {
    ASSERT_EQ(brumelin_load_arw(ctx.get(), raw_.c_str(), scale), 0)
        << brumelin_last_error(ctx.get());
    EXPECT_EQ(ctx->source.size(), size) << "previewScale " << scale;
    EXPECT_EQ(ctx->image.width, size.width);
    EXPECT_EQ(ctx->image.height, size.height);
  }
  // Exports render at the loaded size: a raw loaded for export still leaves at 2000.
  ScratchDir dir;
  // Loads again at scale 1, because the loop ended with the smaller picture of scale 4.
  ASSERT_EQ(brumelin_load_arw(ctx.get(), raw_.c_str(), 1), 0);
  ASSERT_EQ(brumelin_export_jpeg(ctx.get(), dir.file("out.jpeg").c_str(), 90, 1, 1), 0);
  EXPECT_EQ(cv::imread(dir.file("out.jpeg")).size(), cv::Size(2000, 1333));
}

// The whole-sensor route: an exact third for export, two thirds of the half-size
// decode, and the halving for editing.
TEST_F(LargeRaw, ShrinksToThePixelsOfTheMemoryImage) {
  // The three ratios are 6000 to 2000, 3000 to 2000 and 3000 to 1500. Scale 3 is left out, as it
  // delivers the same size as scale 2.
  expect_memory_image_pixels(raw_, {1, 2, 4});
}

// ---- failures ------------------------------------------------------------------------

struct BadRaw {
  // A name inside the raw/bad folder of the sample photos.
  const char* file;
  // The beginning of the expected error. Entries that end after the colon leave the decoder's own
  // words open, while longer ones also fix the reason.
  const char* message;
};

// What each damaged raw must report; the context keeps the photo it had.
const BadRaw kBadRaws[] = {
    {"empty_zero_bytes.nef", "LibRaw open_file failed: "},
    {"exiftool_canon_300d_stripped.crw", "LibRaw unpack failed: "},
    {"exiftool_canon_350d_stripped.cr2", "LibRaw open_file failed: "},
    {"exiftool_canon_m50_stripped.cr3", "LibRaw unpack failed: data corrupted at 11682"},
    // Stripped of their sensor data, they unpack to zeros with success.
    {"exiftool_canon_350d_stripped.dng", "LibRaw unpack failed: the file holds no image data"},
    {"exiv2_iphone12pro_proraw_stripped.dng", "LibRaw unpack failed: the file holds no image data"},
    {"exiftool_fuji_s5pro_stripped.raf", "LibRaw unpack failed: "},
    {"exiftool_minolta_a2_stripped.mrw", "LibRaw unpack failed: "},
    // LibRaw itself reports success here and renders a nearly white frame.
    {"exiftool_nikon_d70_stripped.nef", "LibRaw unpack failed: data corrupted at 1378"},
    // Depending on what LibRaw decoded before, it either notices the missing
    // data itself or reports success with stripes of garbage; a failure both ways.
    {"exiftool_panasonic_lx3_stripped.rw2", "LibRaw unpack failed: "},
    {"exiftool_sigma_dp2_stripped.x3f", "LibRaw open_file failed: "},
    {"exiv2_canon_r6_pruned.cr3", "LibRaw open_file failed: "},
    {"exiv2_fuzz_poc_issue839.rw2", "LibRaw open_file failed: "},
    {"gen_sony_synthetic_bad_subifd_offset.arw", "LibRaw open_file failed: "},
    {"gen_truncated_1MB.dng", "LibRaw unpack failed: "},
    {"jpeg_content_named.arw", "LibRaw open_file failed: "},
};

TEST(RawFailures, EachBadRawFailsAndLeavesThePreviousPhoto) {
  ScratchDir dir;
  write_photo(dir.file("kept.png"), 7, 3);
  auto ctx = make_context();
  ASSERT_EQ(brumelin_load_arw(ctx.get(), dir.file("kept.png").c_str(), 1), 0);
  // A value set by hand, so the end of each round can show that a failed load does not reset the
  // settings.
  brumelin_set_exposure(ctx.get(), 0.5f);
  for (const auto& bad : kBadRaws) {
    SCOPED_TRACE(bad.file);
    // Processing again in each round gives the failed load something to invalidate. Otherwise the
    // flag checked below could still be false from the round before.
    ASSERT_EQ(brumelin_process(ctx.get()), 0);
    EXPECT_EQ(brumelin_load_arw(ctx.get(), photo(std::string("raw/bad/") + bad.file).c_str(), 4),
              -1);
    const std::string message = brumelin_last_error(ctx.get());
    // Searching backwards from position 0 can match only at the very start, so this tests for a
    // prefix.
    EXPECT_EQ(message.rfind(bad.message, 0), 0u) << message;
    EXPECT_GT(message.size(), std::string("LibRaw unpack failed: ").size()) << "has decoder text";
    // The error is written into the image record even though the load failed, while source, file
    // path and settings still belong to the earlier photo.
    EXPECT_EQ(ctx->image.error, message);
    EXPECT_FALSE(ctx->processed);
    EXPECT_EQ(ctx->source.size(), cv::Size(7, 3));
    EXPECT_EQ(ctx->file_path, dir.file("kept.png"));
    EXPECT_EQ(ctx->params.exposure, 0.5f);
  }
}

// A missing file is reported by LibRaw when it opens the path, so the message has the same form as
// for a damaged raw.
TEST(RawFailures, AMissingRawUsesTheDecodersText) {
  auto ctx = make_context();
  EXPECT_EQ(brumelin_load_arw(ctx.get(), "/nonexistent/shot.arw", 1), -1);
  EXPECT_EQ(std::string(brumelin_last_error(ctx.get())),
            std::string("LibRaw open_file failed: ") + libraw_strerror(LIBRAW_IO_ERROR));
}

TEST(RawFailures, AnotherRawClearsTheDecoderTextOfTheLastAttempt) {
  auto ctx = make_context();
  ASSERT_EQ(brumelin_load_arw(ctx.get(), "/nonexistent/shot.arw", 4), -1);
  // Confirms that the first attempt left an error, so that the empty text after the second load
  // shows it was cleared.
  EXPECT_FALSE(ctx->image.error.empty());
  ASSERT_EQ(
      brumelin_load_arw(ctx.get(), photo("raw/generated/gen_grbg_12bit_nopreview.dng").c_str(), 4),
      0);
  EXPECT_TRUE(ctx->image.error.empty());
}

}  // namespace
}  // namespace brumelin::test
