// Lens profiles from the lensfun database: matching the sample photos' EXIF
// spellings, straightening what the profile's own model bends, lifting its
// vignetting, and leaving a photo alone (and saying so) when nothing matches.
#include <lensfun/lensfun.h>

#include <cmath>
#include <cstdlib>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "core_support.h"
#include "lens/lens_database.h"

using namespace brumelin;
using namespace brumelin::test;

namespace {

BrumelinLensProfile profile_of(EngineContext* ctx) {
  BrumelinLensProfile profile{};
  EXPECT_EQ(brumelin_get_lens_profile(ctx, &profile), BRUMELIN_OK) << brumelin_last_error(ctx);
  return profile;
}

ContextPtr loaded(const std::string& path) {
  ContextPtr ctx = make_context();
  EXPECT_EQ(brumelin_load_arw(ctx.get(), path.c_str(), 1), BRUMELIN_OK)
      << brumelin_last_error(ctx.get());
  brumelin_set_temperature(ctx.get(), 6500);  // neutral, as the application sends it
  return ctx;
}

// The preview as a W x H RGBA matrix.
cv::Mat preview(EngineContext* ctx) {
  const int w = brumelin_get_width(ctx);
  const int h = brumelin_get_height(ctx);
  cv::Mat out(h, w, CV_8UC4);
  EXPECT_EQ(brumelin_get_preview(ctx, out.data, w * h * 4), BRUMELIN_OK);
  return out;
}

bool exiftool_tags(const std::string& path, const std::string& tags) {
  return std::system(
             ("exiftool -q -q -overwrite_original " + tags + " '" + path + "' >/dev/null 2>&1")
                 .c_str()) == 0;
}

const char* const kEm1Tags =
    "-Make='OLYMPUS CORPORATION' -Model=E-M1MarkII -LensModel='OLYMPUS M.7-14mm F2.8' "
    "-FocalLength=7 -FNumber=2.8";

}  // namespace

struct MatchCase {
  friend void PrintTo(const MatchCase& c, std::ostream* os) { *os << c.photo; }
  const char* photo;
  const char* lens;     // what the photo calls it
  const char* profile;  // the database's name
  float focal_length;
};

class LensMatching : public ::testing::TestWithParam<MatchCase> {};

TEST_P(LensMatching, FindsTheSampleLensUnderTheDatabasesSpelling) {
  const MatchCase& c = GetParam();
  ContextPtr ctx = loaded(photo(c.photo));
  const BrumelinLensProfile profile = profile_of(ctx.get());
  EXPECT_EQ(profile.status, BRUMELIN_LENS_FOUND);
  EXPECT_STREQ(profile.lens, c.lens);
  EXPECT_STREQ(profile.profile, c.profile);
  EXPECT_NEAR(profile.focal_length, c.focal_length, 0.05);
}

INSTANTIATE_TEST_SUITE_P(
    SamplePhotos, LensMatching,
    ::testing::Values(
        // The maker is "OLYMPUS CORPORATION" in EXIF, "Olympus Imaging Corp." there.
        MatchCase{"jpeg/olympus_em1ii_bracket_1.jpg", "OLYMPUS M.7-14mm F2.8",
                  "Olympus M.Zuiko Digital ED 7-14mm f/2.8 Pro", 11},
        // LensModel only in the Olympus maker note's equipment directory.
        MatchCase{"jpeg/olympus_e-p3_lens.jpg", "OLYMPUS M.17mm F1.8",
                  "Olympus M.Zuiko Digital 17mm f/1.8", 17},
        // A fixed lens: no LensModel, the camera's mount has one lens.
        MatchCase{"jpeg/canon_sx60_pair_hdr_off.jpg", "Canon PowerShot SX60 HS",
                  "Canon PowerShot SX60 HS & compatibles", 57}));

// A grid of dark lines on white, bent by the database's own model of the
// 7-14 mm at 7 mm on the E-M1 Mark II (lensfun's reverse transform), then
// tagged as that shot and developed with the profile on.
class GridFixture {
 public:
  static constexpr int kWidth = 1200;
  static constexpr int kHeight = 900;
  static constexpr int kPitch = 50;

  static cv::Mat straight_grid() {
    cv::Mat grid(kHeight, kWidth, CV_32FC1);
    grid.forEach<float>([](float& v, const int* pos) {
      const auto near_line = [](float c) {
        const float d = std::abs(std::fmod(c + kPitch / 2.0f, float(kPitch)) - kPitch / 2.0f);
        return std::clamp(d - 1.0f, 0.0f, 1.0f);  // 2-pixel lines, soft edges
      };
      v = std::min(near_line(float(pos[1])), near_line(float(pos[0])));
    });
    return grid;
  }

  // The grid as the lens would have drawn it.
  static cv::Mat bent_grid() {
    const lfLens* lens = em1_lens();
    lfModifier modifier(lens, 2.0f, kWidth, kHeight);
    modifier.Initialize(lens, LF_PF_F32, 7.0f, 2.8f, 1000.0f, 1.0f, lens->Type,
                        LF_MODIFY_DISTORTION, true);
    cv::Mat map_x(kHeight, kWidth, CV_32FC1), map_y(kHeight, kWidth, CV_32FC1);
    std::vector<float> xy(2 * kWidth);
    for (int y = 0; y < kHeight; ++y) {
      modifier.ApplyGeometryDistortion(0, float(y), kWidth, 1, xy.data());
      for (int x = 0; x < kWidth; ++x) {
        map_x.at<float>(y, x) = xy[2 * x];
        map_y.at<float>(y, x) = xy[2 * x + 1];
      }
    }
    cv::Mat bent;
    cv::remap(straight_grid(), bent, map_x, map_y, cv::INTER_LINEAR, cv::BORDER_REPLICATE);
    return bent;
  }

  static const lfLens* em1_lens() {
    const LensMatch match = LensDatabase::shared().find(
        {"OLYMPUS CORPORATION", "E-M1MarkII", "OLYMPUS M.7-14mm F2.8", 7.0f, 2.8f});
    return match.correction ? match.correction->lens : nullptr;
  }
};

// A column half way between the two vertical lines next to the centre.
int between_lines(const cv::Mat& grey) { return grey.cols / 2 + GridFixture::kPitch / 2; }

// How far the darkest line near row `y0` of the middle column strays from a
// straight line across the central nine tenths of the frame, in pixels.
double line_bend(const cv::Mat& grey, int y0) {
  std::vector<cv::Point2f> centres;
  double y = y0;
  const int middle = between_lines(grey);
  const auto centre_at = [&](int x) {
    const int near = int(std::lround(y));
    // A crossing vertical line darkens the whole window, even its far
    // ends a little: no centre there.
    if (near < 8 || near >= grey.rows - 8) return;
    for (int r : {near - 8, near - 6, near + 6, near + 8})
      if (grey.at<uchar>(r, x) < 245) return;
    double weight = 0, sum = 0;
    for (int r = near - 8; r <= near + 8; ++r) {
      if (r < 0 || r >= grey.rows) continue;
      const double dark = 255.0 - grey.at<uchar>(r, x);
      weight += dark;
      sum += dark * r;
    }
    if (weight > 0) y = sum / weight;
    centres.emplace_back(float(x), float(y));
  };
  for (int x = middle; x < grey.cols * 19 / 20; ++x) centre_at(x);
  y = y0;
  for (int x = middle - 1; x >= grey.cols / 20; --x) centre_at(x);
  cv::Vec4f fit;
  cv::fitLine(centres, fit, cv::DIST_L2, 0, 0.01, 0.01);
  double worst = 0;
  for (const cv::Point2f& p : centres)
    worst = std::max(worst, std::abs(double((p.x - fit[2]) * fit[1] - (p.y - fit[3]) * fit[0])));
  return worst;
}

// Centres of the horizontal lines in the middle column (dark runs), the
// outermost ones first: they bend the most.
std::vector<int> line_rows(const cv::Mat& grey) {
  std::vector<int> rows;
  const int x = between_lines(grey);
  for (int y = 10; y < grey.rows - 10; ++y) {
    if (grey.at<uchar>(y, x) >= 128 || grey.at<uchar>(y - 1, x) < 128) continue;
    int end = y;
    while (end < grey.rows && grey.at<uchar>(end, x) < 128) ++end;
    rows.push_back((y + end) / 2);
    y = end;
  }
  return rows;
}

double worst_bend(const cv::Mat& rgba) {
  cv::Mat grey;
  cv::cvtColor(rgba, grey, cv::COLOR_RGBA2GRAY);
  double worst = 0;
  for (int row : line_rows(grey)) worst = std::max(worst, line_bend(grey, row));
  return worst;
}

TEST(LensProfile, StraightensTheLinesItsOwnModelBent) {
  if (!have_exiftool()) GTEST_SKIP() << "exiftool missing";
  ASSERT_NE(GridFixture::em1_lens(), nullptr) << "Debian's lensfun database must be installed";
  ScratchDir dir;
  const std::string path = dir.file("grid.jpg");
  cv::Mat grid8;
  GridFixture::bent_grid().convertTo(grid8, CV_8U, 255.0);
  ASSERT_TRUE(cv::imwrite(path, grid8, {cv::IMWRITE_JPEG_QUALITY, 98}));
  ASSERT_TRUE(exiftool_tags(path, kEm1Tags));

  ContextPtr ctx = loaded(path);
  const double bent = worst_bend(preview(ctx.get()));
  ASSERT_GT(bent, 5.0) << "the fixture must bend its lines";
  brumelin_set_lens_profile(ctx.get(), 1, nullptr);
  const cv::Mat corrected = preview(ctx.get());
  EXPECT_EQ(corrected.size(), cv::Size(GridFixture::kWidth, GridFixture::kHeight));
  EXPECT_LT(worst_bend(corrected), 1.0) << "bent by " << bent << " px before";
  EXPECT_GE(line_rows([&] {
              cv::Mat grey;
              cv::cvtColor(corrected, grey, cv::COLOR_RGBA2GRAY);
              return grey;
            }())
                .size(),
            12u)
      << "every line of the grid is still there";
}

TEST(LensProfile, LiftsTheCornersTheProfileDarkens) {
  if (!have_exiftool()) GTEST_SKIP() << "exiftool missing";
  ScratchDir dir;
  const std::string path = dir.file("grey.jpg");
  ASSERT_TRUE(cv::imwrite(path, cv::Mat(600, 800, CV_8UC3, cv::Scalar::all(100))));
  // The 17 mm wide open: the database's strongest vignetting of the samples.
  ASSERT_TRUE(exiftool_tags(path,
                            "-Make='OLYMPUS IMAGING CORP.' -Model=E-P3 "
                            "-LensModel='OLYMPUS M.17mm F1.8' -FocalLength=17 -FNumber=1.8"));
  ContextPtr ctx = loaded(path);
  brumelin_set_lens_profile(ctx.get(), 1, nullptr);
  const cv::Mat out = preview(ctx.get());
  const auto grey_at = [&](int x, int y) { return int(out.at<cv::Vec4b>(y, x)[1]); };
  EXPECT_NEAR(grey_at(400, 300), 100, 1) << "the centre keeps its value";
  EXPECT_GT(grey_at(2, 2), 115) << "a corner is lifted";
  EXPECT_GT(grey_at(2, 2), grey_at(200, 150)) << "more toward the corner";
  EXPECT_EQ(out.at<cv::Vec4b>(2, 2)[3], 255);
}

TEST(LensProfile, LeavesALensTheDatabaseDoesNotKnowUntouchedAndSaysSo) {
  if (!have_exiftool()) GTEST_SKIP() << "exiftool missing";
  ScratchDir dir;
  const std::string path = dir.file("unknown.jpg");
  ASSERT_TRUE(cv::imwrite(path, checkerboard16(320, 240) / 257));
  ASSERT_TRUE(exiftool_tags(path,
                            "-Make='OLYMPUS CORPORATION' -Model=E-M1MarkII "
                            "-LensModel='Brumelin Imaginary 3-5mm F9' -FocalLength=4 -FNumber=9"));
  ContextPtr ctx = loaded(path);
  const BrumelinLensProfile profile = profile_of(ctx.get());
  EXPECT_EQ(profile.status, BRUMELIN_LENS_NO_PROFILE);
  EXPECT_STREQ(profile.lens, "Brumelin Imaginary 3-5mm F9");
  EXPECT_STREQ(profile.profile, "");

  const cv::Mat off = preview(ctx.get());
  brumelin_set_lens_profile(ctx.get(), 1, nullptr);
  const cv::Mat on = preview(ctx.get());
  EXPECT_EQ(cv::norm(off, on, cv::NORM_INF), 0.0);
}

TEST(LensProfile, AMissingDatabaseFindsNothingAndListsNothing) {
  ScratchDir dir;
  const auto empty = LensDatabase::open_folder(dir.file("no-such-folder"));
  EXPECT_TRUE(empty->empty());
  const LensQuery em1{"OLYMPUS CORPORATION", "E-M1MarkII", "OLYMPUS M.7-14mm F2.8", 7, 2.8f};
  const LensMatch match = empty->find(em1);
  EXPECT_EQ(match.status, LensMatch::Status::no_database);
  EXPECT_FALSE(match.correction);
  EXPECT_TRUE(empty->maker_lenses(em1).empty());
}

TEST(LensProfile, AnotherLensOfTheMakersListReplacesTheOneExifNames) {
  ContextPtr ctx = loaded(photo("jpeg/olympus_em1ii_bracket_1.jpg"));
  const int32_t needed = brumelin_list_lenses(ctx.get(), nullptr, 0);
  ASSERT_GT(needed, 0);
  std::vector<char> buffer(needed);
  ASSERT_EQ(brumelin_list_lenses(ctx.get(), buffer.data(), needed), needed);
  std::vector<std::string> names;
  for (const char* p = buffer.data(); p < buffer.data() + needed; p += names.back().size() + 1)
    names.emplace_back(p);
  EXPECT_LT(names.size(), 60u) << "a short list: the maker's lenses for this mount";
  EXPECT_NE(std::find(names.begin(), names.end(), "Olympus M.Zuiko Digital ED 7-14mm f/2.8 Pro"),
            names.end());
  const std::string other = "Olympus M.Zuiko Digital 17mm f/1.8";
  ASSERT_NE(std::find(names.begin(), names.end(), other), names.end());
  // Panasonic's lenses fit the same mount; the list keeps to the maker's.
  EXPECT_EQ(std::find(names.begin(), names.end(), "Lumix G Vario 7-14mm f/4.0 Asph."), names.end());

  brumelin_set_lens_profile(ctx.get(), 1, nullptr);
  const cv::Mat own = preview(ctx.get());
  brumelin_set_lens_profile(ctx.get(), 1, other.c_str());
  const cv::Mat chosen = preview(ctx.get());
  EXPECT_GT(cv::norm(own, chosen, cv::NORM_INF), 0.0) << "the chosen lens's profile is used";
  brumelin_set_lens_profile(ctx.get(), 1, "");
  EXPECT_EQ(cv::norm(own, preview(ctx.get()), cv::NORM_INF), 0.0) << "and EXIF's again";
}

TEST(LensProfile, NothingLoadedIsReportedLikeTheExif) {
  ContextPtr ctx = make_context();
  BrumelinLensProfile profile{};
  EXPECT_EQ(brumelin_get_lens_profile(ctx.get(), &profile), BRUMELIN_ERR);
  EXPECT_STREQ(brumelin_last_error(ctx.get()), "no file loaded");
  EXPECT_EQ(brumelin_list_lenses(ctx.get(), nullptr, 0), BRUMELIN_ERR);
  EXPECT_EQ(brumelin_get_lens_profile(nullptr, &profile), BRUMELIN_ERR);
  brumelin_set_lens_profile(nullptr, 1, "x");  // ignored, like every setter
}
