// Colour-managed exports: the pixels of each output space, the profile each
// file carries (read back by exiftool and Little CMS, not by our own code),
// the EXIF ColorSpace tag, and the setter's contract.
#include <lcms2.h>
#include <tiffio.h>

#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <opencv2/imgproc.hpp>
#include <set>

#include "core_support.h"
#include "io/colour_profile.h"
#include "io/file_access.h"
#include "io/file_writer.h"
#include "io/icc_embed.h"

namespace brumelin::test {
namespace {

std::string exiftool_tag(const std::string& tag, const std::string& path) {
  std::string out = shell("exiftool -s3 -" + tag + " '" + path + "'");
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

struct Space {
  int32_t code;
  const char* name;
  const char* description;
};

const Space kSpaces[] = {
    {BRUMELIN_COLOUR_SPACE_SRGB, "srgb", "sRGB IEC61966-2.1 (brumelin)"},
    {BRUMELIN_COLOUR_SPACE_ADOBE_RGB, "adobe", "Adobe RGB (1998) compatible (brumelin)"},
    {BRUMELIN_COLOUR_SPACE_PROPHOTO_RGB, "prophoto", "ProPhoto RGB ROMM (brumelin)"},
};

struct Format {
  const char* extension;
  int bits;
  std::function<int32_t(EngineContext*, const char*)> write;
};

const Format kFormats[] = {
    {"jpeg", 8,
     [](EngineContext* c, const char* p) { return brumelin_export_jpeg(c, p, 100, 1, 0); }},
    {"png", 8, [](EngineContext* c, const char* p) { return brumelin_export_png(c, p, 8, 0); }},
    {"png", 16, [](EngineContext* c, const char* p) { return brumelin_export_png(c, p, 16, 0); }},
    {"tiff", 16, [](EngineContext* c, const char* p) { return brumelin_export_tiff(c, p, 0, 0); }},
};

// Every hue at full saturation across the frame, fading to grey and to black
// down it: the colours whose coordinates the three spaces disagree on most.
cv::Mat hue_sweep(int width, int height) {
  cv::Mat hsv(height, width, CV_32FC3);
  hsv.forEach<cv::Vec3f>([&](cv::Vec3f& px, const int* pos) {
    const float down = static_cast<float>(pos[0]) / static_cast<float>(height - 1);
    px = {360.0f * static_cast<float>(pos[1]) / static_cast<float>(width), 1.0f - down / 2,
          1.0f - down / 2};
  });
  cv::Mat rgb, rgba16;
  cv::cvtColor(hsv, rgb, cv::COLOR_HSV2RGB);
  cv::cvtColor(rgb, rgb, cv::COLOR_RGB2RGBA);
  rgb.convertTo(rgba16, CV_16UC4, 65535.0);
  return rgba16;
}

ContextPtr context_with(const cv::Mat& source, int32_t space) {
  auto ctx = make_context();
  put_source(ctx.get(), source);
  brumelin_set_temperature(ctx.get(), 6500);  // neutral: developed == source
  EXPECT_EQ(brumelin_set_output_colour_space(ctx.get(), space), 0);
  return ctx;
}

struct LcmsProfile {
  cmsHPROFILE handle;
  explicit LcmsProfile(cmsHPROFILE h) : handle(h) {}
  ~LcmsProfile() {
    if (handle) cmsCloseProfile(handle);
  }
  LcmsProfile(const LcmsProfile&) = delete;
  LcmsProfile& operator=(const LcmsProfile&) = delete;
};

// The profile exiftool finds in the file, as Little CMS opens it.
cmsHPROFILE embedded_profile(const ScratchDir& dir, const std::string& path) {
  const std::string icc = dir.file("embedded.icc");
  shell("exiftool -b -ICC_Profile '" + path + "' > '" + icc + "'");
  return cmsOpenProfileFromFile(icc.c_str(), "r");
}

std::string description_of(cmsHPROFILE profile) {
  char text[256] = {};
  cmsGetProfileInfoASCII(profile, cmsInfoDescription, "en", "US", text, sizeof text);
  return text;
}

// The file's pixels converted by its own profile to Little CMS's built-in
// sRGB, at 16 bits in blue-green-red order.
cv::Mat to_builtin_srgb(const cv::Mat& bgr, cmsHPROFILE profile) {
  LcmsProfile srgb(cmsCreate_sRGBProfile());
  cmsHTRANSFORM transform =
      cmsCreateTransform(profile, bgr.depth() == CV_16U ? TYPE_BGR_16 : TYPE_BGR_8, srgb.handle,
                         TYPE_BGR_16, INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOOPTIMIZE);
  cv::Mat out(bgr.size(), CV_16UC3);
  for (int y = 0; y < bgr.rows; ++y)
    cmsDoTransform(transform, bgr.ptr(y), out.ptr(y), static_cast<cmsUInt32Number>(bgr.cols));
  cmsDeleteTransform(transform);
  return out;
}

cv::Mat as16(const cv::Mat& bgr) {
  if (bgr.depth() == CV_16U) return bgr;
  cv::Mat out;
  bgr.convertTo(out, CV_16U, 257.0);
  return out;
}

double mean_level_difference(const cv::Mat& a16, const cv::Mat& b16) {
  cv::Mat diff;
  cv::absdiff(a16, b16, diff);
  return cv::mean(cv::mean(diff))[0] / 257.0;
}

// For each format and space: exiftool names the embedded profile, and the
// pixels taken back to sRGB through it are the sRGB export's, within a level
// on average; the other spaces' own pixels are not sRGB's. On a photo (the
// colour chart raw) in every format, and on the saturated sweep in the
// lossless ones (JPEG's halved chroma on a hue changing every two pixels is
// no photo).
TEST(ColourExport, EachSpaceEmbedsItsProfileAndConvertsBackToTheSrgbExport) {
  if (!have_exiftool()) GTEST_SKIP() << "exiftool missing";
  ScratchDir dir;
  auto chart = make_context();
  ASSERT_EQ(brumelin_load_arw(chart.get(),
                              photo("raw/real/canon550d_magiclantern_colorchart.dng").c_str(), 4),
            0);
  const std::pair<const char*, cv::Mat> fixtures[] = {{"chart", chart->source.clone()},
                                                      {"sweep", hue_sweep(180, 60)}};
  for (const auto& [fixture, picture] : fixtures)
    for (const Format& format : kFormats) {
      if (fixture == std::string("sweep") && format.extension == std::string("jpeg")) continue;
      const std::string tag =
          std::string(fixture) + " " + format.extension + std::to_string(format.bits);
      cv::Mat srgb_export;
      for (const Space& space : kSpaces) {
        SCOPED_TRACE(tag + " " + space.name);
        auto ctx = context_with(picture, space.code);
        const std::string path = dir.file(std::string(space.name) + "." + format.extension);
        ASSERT_EQ(format.write(ctx.get(), path.c_str()), 0);
        EXPECT_EQ(exiftool_tag("ProfileDescription", path), space.description);
        const cv::Mat pixels = cv::imread(path, cv::IMREAD_UNCHANGED);
        ASSERT_EQ(pixels.depth(), format.bits == 16 ? CV_16U : CV_8U);
        if (space.code == BRUMELIN_COLOUR_SPACE_SRGB) srgb_export = as16(pixels);
        LcmsProfile embedded(embedded_profile(dir, path));
        ASSERT_NE(embedded.handle, nullptr);
        EXPECT_EQ(description_of(embedded.handle), space.description);
        EXPECT_LE(mean_level_difference(to_builtin_srgb(pixels, embedded.handle), srgb_export),
                  1.0);
        if (space.code != BRUMELIN_COLOUR_SPACE_SRGB) {
          EXPECT_GT(mean_level_difference(as16(pixels), srgb_export), 1.5);
        }
      }
    }
}

// The sRGB export, by default or chosen, is the picture every export wrote
// before colour management: the same samples, encoded alike, now with a
// profile beside them.
TEST(ColourExport, TheSrgbExportHasTheUnconvertedPixels) {
  ScratchDir dir;
  const cv::Mat sweep = hue_sweep(90, 40);
  auto by_default = make_context();
  put_source(by_default.get(), sweep);
  brumelin_set_temperature(by_default.get(), 6500);
  auto chosen = context_with(sweep, BRUMELIN_COLOUR_SPACE_SRGB);
  for (const Format& format : kFormats) {
    SCOPED_TRACE(std::string(format.extension) + std::to_string(format.bits));
    cv::Mat narrowed = sweep;
    if (format.bits == 8) sweep.convertTo(narrowed, CV_8U, 1.0 / 257.0);
    cv::Mat today;
    cv::cvtColor(narrowed, today, cv::COLOR_RGBA2BGR);
    std::vector<uint8_t> encoded;
    const std::vector<int> params = format.extension == std::string("jpeg")
                                        ? std::vector<int>{cv::IMWRITE_JPEG_QUALITY, 100}
                                        : std::vector<int>{};
    ASSERT_TRUE(cv::imencode(std::string(".") + format.extension, today, encoded, params));
    const cv::Mat todays_pixels = cv::imdecode(encoded, cv::IMREAD_UNCHANGED);
    for (EngineContext* ctx : {by_default.get(), chosen.get()}) {
      const std::string path = dir.file(std::string("out.") + format.extension);
      ASSERT_EQ(format.write(ctx, path.c_str()), 0);
      const cv::Mat written = cv::imread(path, cv::IMREAD_UNCHANGED);
      ASSERT_EQ(written.type(), todays_pixels.type());
      EXPECT_EQ(cv::norm(written, todays_pixels, cv::NORM_INF), 0.0);
      EXPECT_GT(read_whole_file(path).size(), encoded.size());  // the profile
    }
  }
}

// A smooth 16-bit ramp in ProPhoto still has far more than 256 values per
// channel: the conversion did not go through 8 bits.
TEST(ColourExport, SixteenBitFilesKeepSixteenBitsInProPhoto) {
  ScratchDir dir;
  cv::Mat ramp(4, 4096, CV_16UC4);
  ramp.forEach<cv::Vec4w>([](cv::Vec4w& px, const int* pos) {
    const auto v = static_cast<uint16_t>(pos[1] * 16);
    px = {v, static_cast<uint16_t>(v / 2), static_cast<uint16_t>(65535 - v), 65535};
  });
  auto ctx = context_with(ramp, BRUMELIN_COLOUR_SPACE_PROPHOTO_RGB);
  for (const Format& format : kFormats) {
    if (format.bits != 16) continue;
    SCOPED_TRACE(format.extension);
    const std::string path = dir.file(std::string("deep.") + format.extension);
    ASSERT_EQ(format.write(ctx.get(), path.c_str()), 0);
    const cv::Mat back = cv::imread(path, cv::IMREAD_UNCHANGED);
    ASSERT_EQ(back.type(), CV_16UC3);
    for (int c = 0; c < 3; ++c) {
      std::set<uint16_t> values;
      for (int x = 0; x < back.cols; ++x) values.insert(back.at<cv::Vec3w>(1, x)[c]);
      EXPECT_GT(values.size(), 1500u) << "channel " << c;
    }
  }
}

// The copied EXIF says sRGB only for sRGB pixels, whatever the source said
// (sRGB, or uncalibrated: a camera set to Adobe RGB), when it said nothing,
// and for a raw whose tags are gathered anew.
TEST(ColourExport, TheCopiedExifColorSpaceFollowsTheOutputSpace) {
  if (!have_exiftool()) GTEST_SKIP() << "exiftool missing";
  ScratchDir dir;
  const std::string untagged = dir.file("untagged.jpg");
  std::filesystem::copy_file(photo("jpeg/nikon_coolpix_p6000_gps.jpg"), untagged);
  ASSERT_EQ(
      std::system(("exiftool -q -q -overwrite_original -ColorSpace= '" + untagged + "'").c_str()),
      0);
  ASSERT_EQ(exiftool_tag("ColorSpace#", untagged), "");
  ASSERT_EQ(exiftool_tag("ColorSpace#", photo("jpeg/olympus_e-p3_lens.jpg")), "65535");
  const std::string sources[] = {photo("jpeg/sony_dsc-hx5v_gps.jpg"),
                                 photo("jpeg/olympus_e-p3_lens.jpg"), untagged,
                                 photo("raw/generated/gen_kitchen_rggb_jpegpreview_gps.dng")};
  for (const std::string& source : sources)
    for (const Space& space : kSpaces) {
      SCOPED_TRACE(source + " " + space.name);
      auto ctx = context_with(hue_sweep(32, 24), space.code);
      ctx->file_path = source;
      const std::string path = dir.file("exif.jpeg");
      ASSERT_EQ(brumelin_export_jpeg(ctx.get(), path.c_str(), 90, 1, 1), 0);
      EXPECT_EQ(exiftool_tag("ColorSpace#", path),
                space.code == BRUMELIN_COLOUR_SPACE_SRGB ? "1" : "65535");
      EXPECT_EQ(exiftool_tag("ProfileDescription", path), space.description);
    }
}

// An unknown number is refused with its own code and leaves the space as it
// was; the space stays through unloading, resets and the next photo.
TEST(ColourExport, TheSetterRefusesUnknownSpacesAndTheSpaceOutlivesThePhoto) {
  EXPECT_EQ(brumelin_set_output_colour_space(nullptr, BRUMELIN_COLOUR_SPACE_SRGB), BRUMELIN_ERR);
  auto ctx = make_context();
  EXPECT_EQ(ctx->output_colour_space, BRUMELIN_COLOUR_SPACE_SRGB);
  ASSERT_EQ(brumelin_set_output_colour_space(ctx.get(), BRUMELIN_COLOUR_SPACE_ADOBE_RGB), 0);
  for (int32_t unknown : {-1, 3, 255, INT32_MIN}) {
    EXPECT_EQ(brumelin_set_output_colour_space(ctx.get(), unknown),
              BRUMELIN_ERR_UNKNOWN_COLOUR_SPACE);
    EXPECT_EQ(std::string(brumelin_last_error(ctx.get())),
              "unknown colour space " + std::to_string(unknown));
  }
  brumelin_reset_adjustments(ctx.get());
  brumelin_unload(ctx.get());
  ASSERT_EQ(brumelin_load_arw(ctx.get(), photo("jpeg/sony_dsc-hx5v_gps.jpg").c_str(), 4), 0);
  EXPECT_EQ(ctx->output_colour_space, BRUMELIN_COLOUR_SPACE_ADOBE_RGB);
}

// The pieces of a JPEG's profile as a reader collects them: APP2 segments
// "ICC_PROFILE\0" with their sequence numbers, joined in order.
std::vector<uint8_t> jpeg_icc_parts(const std::vector<uint8_t>& jpeg, int& parts) {
  std::map<int, std::vector<uint8_t>> by_number;
  size_t pos = 2;
  parts = 0;
  while (pos + 4 <= jpeg.size() && jpeg[pos] == 0xFF && jpeg[pos + 1] != 0xDA) {
    const size_t length = (size_t{jpeg[pos + 2]} << 8) | jpeg[pos + 3];
    if (jpeg[pos + 1] == 0xE2 && std::memcmp(&jpeg[pos + 4], "ICC_PROFILE", 12) == 0) {
      parts = jpeg[pos + 17];
      by_number[jpeg[pos + 16]].assign(
          jpeg.begin() + static_cast<std::ptrdiff_t>(pos + 18),
          jpeg.begin() + static_cast<std::ptrdiff_t>(pos + 2 + length));
    }
    pos += 2 + length;
  }
  std::vector<uint8_t> joined;
  for (const auto& [number, part] : by_number)
    joined.insert(joined.end(), part.begin(), part.end());
  return joined;
}

// A profile longer than one segment holds is cut into numbered parts, which
// a reader joins back, and the picture still decodes.
TEST(ColourExport, AJpegProfileLongerThanASegmentIsCutIntoNumberedParts) {
  std::vector<uint8_t> jpeg;
  cv::Mat bgr(8, 8, CV_8UC3, cv::Scalar(10, 20, 30));
  ASSERT_TRUE(cv::imencode(".jpeg", bgr, jpeg));
  for (size_t size : {size_t{100}, size_t{65519}, size_t{65520}, size_t{200000}}) {
    SCOPED_TRACE(size);
    std::vector<uint8_t> profile(size);
    for (size_t i = 0; i < size; ++i) profile[i] = static_cast<uint8_t>(i * 7 + i / 251);
    const std::vector<uint8_t> out = with_icc_profile(jpeg, profile, "test");
    int parts = 0;
    EXPECT_EQ(jpeg_icc_parts(out, parts), profile);
    EXPECT_EQ(parts, static_cast<int>((size + 65518) / 65519));
    EXPECT_EQ(cv::norm(cv::imdecode(out, cv::IMREAD_UNCHANGED), bgr, cv::NORM_INF),
              cv::norm(cv::imdecode(jpeg, cv::IMREAD_UNCHANGED), bgr, cv::NORM_INF));
  }
}

// libtiff's warnings while it reads, such as tags out of order.
std::vector<std::string> g_tiff_warnings;
void note_tiff_warning(const char*, const char* format, va_list args) {
  char text[512];
  std::vsnprintf(text, sizeof text, format, args);
  g_tiff_warnings.emplace_back(text);
}

// A small RGB TIFF in either byte order with a tag past the profile's
// (DNGVersion, 50706), as libtiff writes it.
std::vector<uint8_t> tiny_tiff(const ScratchDir& dir, const char* mode) {
  const std::string path = dir.file("tiny.tiff");
  TIFF* tif = TIFFOpen(path.c_str(), mode);
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, 4);
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, 2);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tif, TIFFTAG_DNGVERSION, "\1\4\0\0");
  for (uint32_t row = 0; row < 2; ++row) {
    uint8_t line[12];
    for (int i = 0; i < 12; ++i) line[i] = static_cast<uint8_t>(row * 100 + i);
    TIFFWriteScanline(tif, line, row);
  }
  TIFFClose(tif);
  return read_whole_file(path);
}

// In both byte orders the profile is where libtiff looks for it, the other
// tags and the pixels read as before, and libtiff has nothing to warn about.
TEST(ColourExport, TheTiffProfileTagJoinsTheFirstDirectoryInEitherByteOrder) {
  ScratchDir dir;
  const std::vector<uint8_t> profile = icc_profile(OutputSpace::prophoto_rgb);
  const TIFFErrorHandler before = TIFFSetWarningHandler(note_tiff_warning);
  for (const char* mode : {"wl", "wb"}) {
    SCOPED_TRACE(mode);
    g_tiff_warnings.clear();
    const std::vector<uint8_t> original = tiny_tiff(dir, mode);
    const std::vector<uint8_t> out = with_icc_profile(original, profile, "unused");
    ASSERT_FALSE(out.empty());
    const std::string path = dir.file("with_profile.tiff");
    ASSERT_TRUE(write_file_atomically(path, out));
    TIFF* tif = TIFFOpen(path.c_str(), "r");
    ASSERT_NE(tif, nullptr);
    uint32_t size = 0;
    void* data = nullptr;
    ASSERT_EQ(TIFFGetField(tif, TIFFTAG_ICCPROFILE, &size, &data), 1);
    EXPECT_EQ(std::vector<uint8_t>(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size),
              profile);
    uint8_t* version = nullptr;
    ASSERT_EQ(TIFFGetField(tif, TIFFTAG_DNGVERSION, &version), 1);
    EXPECT_EQ(version[1], 4);
    uint8_t line[12];
    ASSERT_EQ(TIFFReadScanline(tif, line, 1), 1);
    EXPECT_EQ(line[11], 111);
    TIFFClose(tif);
    EXPECT_TRUE(g_tiff_warnings.empty()) << g_tiff_warnings.front();
  }
  TIFFSetWarningHandler(before);
}

}  // namespace
}  // namespace brumelin::test
