#include "phash.h"

#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <future>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "brumelin.h"
#include "service_files.h"

using service_files::photo;
using service_files::ScratchDir;

namespace {

// EXPECT is used because ASSERT returns without a value, which a function returning the hash
// cannot do. After a failed call the test is marked as failed but goes on with whatever the
// variable holds.
uint64_t hash_file(const std::string& path) {
  uint64_t hash = 0xDEADBEEF;
  EXPECT_EQ(brumelin_phash(path.c_str(), &hash), 0) << path;
  return hash;
}

// XOR leaves a one wherever the hashes disagree, so the result runs from 0 (equal) to 64; 1100
// against 1010 gives 2.
int distance(uint64_t a, uint64_t b) { return std::popcount(a ^ b); }

// Smooth random scenery: a coarse random grid blown up with cubic
// interpolation, so each seed gives a different picture.
cv::Mat scenery(uint64_t seed, cv::Size size = {640, 480}) {
  // A local generator with a fixed seed makes the picture repeatable, whatever other tests ran
  // before. The grid's 8 by 6 cells have the 4:3 shape of the default size, so each cell grows to
  // about 80x80 pixels.
  cv::RNG rng(seed);
  cv::Mat coarse(6, 8, CV_8UC3);
  rng.fill(coarse, cv::RNG::UNIFORM, 0, 256);
  cv::Mat img;
  cv::resize(coarse, img, size, 0, 0, cv::INTER_CUBIC);
  return img;
}

}  // namespace

// Coefficient blocks whose bits follow from the arithmetic alone.
struct BlockCase {
  const char* name;
  std::function<float(int row, int col)> coefficient;
  uint64_t hash;
};

class HashBits : public ::testing::TestWithParam<BlockCase> {};

// Cell (r, c) lands in bit 63 - (8r + c): (0,0) is the top bit, (7,7) the lowest, and (1,0) is bit
// 55, or 0x0080000000000000. A bit is set only when its coefficient is strictly above the median,
// which is taken over the 63 cells other than (0,0).
TEST_P(HashBits, FollowRowMajorOrderAgainstTheMedian) {
  cv::Mat block(8, 8, CV_32F);
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 8; ++c) block.at<float>(r, c) = GetParam().coefficient(r, c);
  EXPECT_EQ(brumelin::hash_from_coefficients(block), GetParam().hash);
}

INSTANTIATE_TEST_SUITE_P(
    Blocks, HashBits,
    ::testing::Values(
        BlockCase{"AllZero", [](int, int) { return 0.0f; }, 0},
        // Others are 1..63; the median is the 32nd smallest, 32: bits of 33..63.
        BlockCase{"Ascending", [](int r, int c) { return float(r * 8 + c); }, 0x7FFFFFFFull},
        // Others are -63..-1, median -32: (0,0) and 1..31 are above it.
        BlockCase{"Descending", [](int r, int c) { return -float(r * 8 + c); },
                  0xFFFFFFFF00000000ull},
        BlockCase{"OnlyDc", [](int r, int c) { return r + c == 0 ? 9.0f : 0.0f; },
                  0x8000000000000000ull},
        BlockCase{"Row0Col1", [](int r, int c) { return r == 0 && c == 1 ? 9.0f : 0.0f; },
                  0x4000000000000000ull},
        BlockCase{"Row1Col0", [](int r, int c) { return r == 1 && c == 0 ? 9.0f : 0.0f; },
                  0x0080000000000000ull},
        BlockCase{"Row7Col7", [](int r, int c) { return r == 7 && c == 7 ? 9.0f : 0.0f; }, 1}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(PerceptualHash, FlatImages) {
  ScratchDir dir;
  const std::string black = dir.file("black.png"), grey = dir.file("grey.jpg");
  cv::imwrite(black, cv::Mat(300, 400, CV_8UC3, cv::Scalar::all(0)));
  cv::imwrite(grey, cv::Mat(300, 400, CV_8UC3, cv::Scalar::all(128)));
  // Every coefficient of a black picture is zero, and zero is not above a zero median.
  EXPECT_EQ(hash_file(black), 0u);
  EXPECT_EQ(hash_file(grey), 0x8000000000000000ull) << "only the mean lies above a zero median";
}

// Resizing, recompressing and mild noise move few bits; other pictures about half.
TEST(PerceptualHash, SyntheticNearDuplicatesAndDifferentPictures) {
  ScratchDir dir;
  for (uint64_t seed = 1; seed <= 4; ++seed) {
    SCOPED_TRACE(seed);
    const cv::Mat original = scenery(seed);
    cv::Mat noisy(original.size(), original.type()), small;
    // The pixels are unsigned, so negative noise is cut to 0 and the noise can only brighten; the
    // addition saturates at 255.
    cv::randn(noisy, cv::Scalar::all(0), cv::Scalar::all(4));
    noisy += original;
    cv::resize(noisy, small, {}, 0.5, 0.5, cv::INTER_AREA);
    const std::string a = dir.file("a.png"), b = dir.file("b.jpg"), c = dir.file("c.webp");
    cv::imwrite(a, original);
    cv::imwrite(b, small, {cv::IMWRITE_JPEG_QUALITY, 60});
    // Seeds 101 to 104 never meet the originals' 1 to 4, so this is always another picture.
    cv::imwrite(c, scenery(seed + 100));
    EXPECT_LE(distance(hash_file(a), hash_file(b)), 4);
    EXPECT_GE(distance(hash_file(a), hash_file(c)), 16);
  }
}

// A picture and its mirror image are different pictures to the hash.
TEST(PerceptualHash, MirrorImageDiffers) {
  ScratchDir dir;
  cv::Mat original = scenery(7), mirrored;
  cv::flip(original, mirrored, 1);
  cv::imwrite(dir.file("a.png"), original);
  cv::imwrite(dir.file("b.png"), mirrored);
  EXPECT_GE(distance(hash_file(dir.file("a.png")), hash_file(dir.file("b.png"))), 16);
}

// Both bounds are inclusive. A minimum above 0 also demands that the two photos do not hash alike.
struct PairCase {
  const char* a;
  const char* b;
  int min_distance, max_distance;
};

class RealPairs : public ::testing::TestWithParam<PairCase> {};

TEST_P(RealPairs, HaveTheMeasuredDistance) {
  const int d = distance(hash_file(photo(GetParam().a)), hash_file(photo(GetParam().b)));
  EXPECT_GE(d, GetParam().min_distance);
  EXPECT_LE(d, GetParam().max_distance);
}

INSTANTIATE_TEST_SUITE_P(
    Photos, RealPairs,
    ::testing::Values(
        // Same pixels under another orientation tag: the decoder turns them upright.
        PairCase{"jpeg/orientation/landscape_orient1.jpg", "jpeg/orientation/landscape_orient3.jpg",
                 0, 2},
        PairCase{"jpeg/orientation/landscape_orient1.jpg", "jpeg/orientation/landscape_orient6.jpg",
                 0, 2},
        PairCase{"jpeg/orientation/landscape_orient1.jpg", "jpeg/orientation/landscape_orient8.jpg",
                 0, 2},
        PairCase{"jpeg/nikon_coolpix_p6000_gps.jpg",
                 "jpeg/nikon_coolpix_p6000_gps_derived_half_q60.jpg", 0, 2},
        // A synthetic raw hashed from its embedded preview against its source JPEG.
        PairCase{"raw/generated/gen_kitchen_rggb_jpegpreview_gps.dng",
                 "jpeg/olympus_em1ii_bracket_1.jpg", 0, 2},
        PairCase{"jpeg/olympus_em1ii_bracket_1.jpg", "jpeg/olympus_em1ii_bracket_2.jpg", 1, 8},
        PairCase{"jpeg/olympus_em1ii_bracket_1.jpg", "jpeg/olympus_em1ii_bracket_3.jpg", 2, 10},
        PairCase{"jpeg/canon_sx60_pair_hdr_off.jpg", "jpeg/canon_sx60_pair_hdr_on.jpg", 10, 22},
        PairCase{"jpeg/olympus_em1ii_bracket_1.jpg", "jpeg/olympus_e-p3_lens.jpg", 26, 64},
        PairCase{"jpeg/sony_dsc-hx5v_gps.jpg", "jpeg/nikon_coolpix_p6000_gps.jpg", 26, 64},
        PairCase{"jpeg/canon_sx60_pair_hdr_off.jpg", "jpeg/htc_t-mobile_g1_tahoe_gps.jpg", 26, 64},
        PairCase{"jpeg/nikon_coolpix_p6000_gps.jpg", "other/nikon_p6000_derived.bmp", 26, 64}));

// The duplicate finder hashes outside the engine worker: concurrent calls
// share nothing and give the same hashes as one at a time.
TEST(PerceptualHash, ConcurrentCallsAgree) {
  const std::vector<std::string> files = {photo("jpeg/olympus_em1ii_bracket_1.jpg"),
                                          photo("raw/generated/gen_livingroom_sony_synthetic.arw"),
                                          photo("raw/generated/gen_bggr_rgbthumb_orient6.dng"),
                                          photo("other/htc_desire_gps.webp")};
  std::vector<uint64_t> sequential;
  for (const auto& f : files) sequential.push_back(hash_file(f));
  std::vector<std::future<uint64_t>> parallel;
  for (int round = 0; round < 2; ++round)
    for (const auto& f : files)
      parallel.push_back(std::async(std::launch::async, [f] {
        uint64_t h = 0;
        return brumelin_phash(f.c_str(), &h) == 0 ? h : ~uint64_t{0};
      }));
  for (size_t i = 0; i < parallel.size(); ++i)
    EXPECT_EQ(parallel[i].get(), sequential[i % files.size()]);
}

TEST(PerceptualHash, NullArgumentsAndMissingPreview) {
  uint64_t hash = 77;
  EXPECT_EQ(brumelin_phash(nullptr, &hash), -1);
  EXPECT_EQ(brumelin_phash(photo("jpeg/sony_dsc-hx5v_gps.jpg").c_str(), nullptr), -1);
  EXPECT_EQ(brumelin_phash(photo("raw/generated/gen_grbg_12bit_nopreview.dng").c_str(), &hash), -2);
  // The failing calls must not leave the caller's old 77 in place.
  EXPECT_EQ(hash, 0u);
}

namespace {

struct Scored {
  int32_t rc;
  uint64_t hash;
  double sharpness;
};

Scored score_file(const std::string& path) {
  Scored scored{0, 0xDEADBEEF, -1};
  scored.rc = brumelin_phash_sharpness(path.c_str(), &scored.hash, &scored.sharpness);
  return scored;
}

// A frame of a burst and a copy of it with Gaussian blur of sigma 2, both
// written the same way so that only the blur tells them apart.
struct BurstPair {
  std::string sharp, blurred;
};

BurstPair burst_pair(const ScratchDir& dir, const std::string& source, const std::string& name) {
  const cv::Mat frame = cv::imread(source, cv::IMREAD_COLOR);
  EXPECT_FALSE(frame.empty()) << source;
  cv::Mat blurred;
  cv::GaussianBlur(frame, blurred, cv::Size(0, 0), 2.0);
  BurstPair pair{dir.file(name + "_sharp.jpg"), dir.file(name + "_blurred.jpg")};
  cv::imwrite(pair.sharp, frame, {cv::IMWRITE_JPEG_QUALITY, 95});
  cv::imwrite(pair.blurred, blurred, {cv::IMWRITE_JPEG_QUALITY, 95});
  return pair;
}

}  // namespace

// Through sizes from 640 to 4048 pixels and both codecs the hash source
// takes reduced: a sigma of 2 at the stored size still shows at 256 pixels.
TEST(Sharpness, TheSharpFrameOfABurstScoresClearlyAboveItsBlurredCopy) {
  ScratchDir dir;
  for (const char* source :
       {"jpeg/nikon_coolpix_p6000_gps.jpg", "jpeg/olympus_em1ii_bracket_1.jpg",
        "jpeg/canon_sx60_pair_hdr_off.jpg", "jpeg/google_pixel_fullres_gps.jpg",
        "other/nikon_coolpix_p7000_exif.webp", "other/htc_desire_gps.webp"}) {
    SCOPED_TRACE(source);
    const BurstPair pair = burst_pair(dir, photo(source), std::filesystem::path(source).stem());
    const Scored sharp = score_file(pair.sharp), blurred = score_file(pair.blurred);
    ASSERT_EQ(sharp.rc, 0);
    ASSERT_EQ(blurred.rc, 0);
    EXPECT_GT(sharp.sharpness, blurred.sharpness * 1.1);
    // Blurring a frame of a burst does not make it another picture.
    EXPECT_LE(distance(sharp.hash, blurred.hash), 10);
  }
}

// One decode serves both: the hash is brumelin_phash_or_decode's own (a raw
// without a usable preview is scored from its pixels), and the result codes
// are its codes, for raws and ordinary images alike.
TEST(Sharpness, HashAndResultCodesAreThoseOfThePerceptualHash) {
  ScratchDir dir;
  const std::string flat = dir.file("flat.png");
  cv::imwrite(flat, cv::Mat(300, 400, CV_8UC3, cv::Scalar::all(90)));
  for (const std::string& path :
       {photo("jpeg/olympus_e-p3_lens.jpg"),
        photo("raw/generated/gen_kitchen_rggb_jpegpreview_gps.dng"),
        photo("raw/generated/gen_bggr_rgbthumb_orient6.dng"),
        photo("raw/generated/gen_grbg_12bit_nopreview.dng"), photo("raw/bad/empty_zero_bytes.nef"),
        dir.file("missing.jpg"), flat}) {
    SCOPED_TRACE(path);
    uint64_t hash = 0;
    const int32_t rc = brumelin_phash_or_decode(path.c_str(), &hash);
    const Scored scored = score_file(path);
    EXPECT_EQ(scored.rc, rc);
    EXPECT_EQ(scored.hash, hash);
    if (rc != 0) {
      EXPECT_EQ(scored.sharpness, 0.0);
    }
  }
  EXPECT_EQ(score_file(flat).sharpness, 0.0) << "a flat picture has no edges";
  uint64_t hash = 0;
  double sharpness = 0;
  EXPECT_EQ(brumelin_phash_sharpness(nullptr, &hash, &sharpness), -1);
  EXPECT_EQ(brumelin_phash_sharpness(flat.c_str(), nullptr, &sharpness), -1);
  EXPECT_EQ(brumelin_phash_sharpness(flat.c_str(), &hash, nullptr), -1);
}
