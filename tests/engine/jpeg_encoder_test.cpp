// JPEG in bands: one stream is OpenCV's encoder's file byte for byte, and a
// picture cut into bands joined by restart markers decodes to exactly the
// pixels of that one stream.
#include "io/jpeg_encoder.h"

#include <gtest/gtest.h>

#include <opencv2/core/utility.hpp>
#include <opencv2/imgcodecs.hpp>

namespace brumelin::test {
namespace {

// A picture with detail everywhere, so that a band cut at the wrong row or
// a DC prediction carried over a restart shows in the decoded pixels.
cv::Mat textured(int rows, int cols, int type) {
  cv::Mat img(rows, cols, type);
  cv::RNG rng(rows * 7919 + cols);
  rng.fill(img, cv::RNG::UNIFORM, 0, 256);
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < cols; ++x)
      for (int c = 0; c < img.channels(); ++c)
        img.ptr<uint8_t>(y)[x * img.channels() + c] = static_cast<uint8_t>(
            (img.ptr<uint8_t>(y)[x * img.channels() + c] / 4) + ((x * (c + 1) + y * 3) % 192));
  return img;
}

std::vector<uint8_t> opencv_jpeg(const cv::Mat& img, int quality) {
  std::vector<uint8_t> bytes;
  EXPECT_TRUE(cv::imencode(".jpg", img, bytes, {cv::IMWRITE_JPEG_QUALITY, quality}));
  return bytes;
}

int restart_markers_in(const std::vector<uint8_t>& jpeg) {
  int count = 0;
  for (size_t i = 0; i + 1 < jpeg.size(); ++i)
    if (jpeg[i] == 0xFF && jpeg[i + 1] >= 0xD0 && jpeg[i + 1] <= 0xD7) ++count;
  return count;
}

struct Case {
  int rows, cols, type, quality, bands;
  int restarts;  // markers the banded file holds
};

TEST(JpegBands, DecodeToThePixelsOfOneStream) {
  const Case cases[] = {
      {480, 640, CV_8UC3, 90, 7, 5},   // 30 MCU rows: six bands of 5
      {333, 517, CV_8UC3, 75, 4, 3},   // neither side a whole MCU, last band short
      {250, 300, CV_8UC1, 95, 5, 4},   // grey: 8-row MCUs
      {200, 260, CV_8UC4, 100, 3, 2},  // BGRA as the exports' BGRX
      {64, 40, CV_8UC3, 1, 16, 3},     // more bands asked than MCU rows
      {4100, 16, CV_8UC3, 50, 2, 1},   // tall and narrow
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.cols << "x" << c.rows << " channels " << CV_MAT_CN(c.type)
                                    << " q" << c.quality);
    const cv::Mat img = textured(c.rows, c.cols, c.type);
    const std::vector<uint8_t> banded = encode_jpeg_in_bands(img, c.quality, c.bands);
    ASSERT_FALSE(banded.empty());
    EXPECT_EQ(restart_markers_in(banded), c.restarts);
    const int mode = CV_MAT_CN(c.type) == 1 ? cv::IMREAD_GRAYSCALE : cv::IMREAD_COLOR;
    const cv::Mat ours = cv::imdecode(banded, mode);
    const cv::Mat theirs = cv::imdecode(opencv_jpeg(img, c.quality), mode);
    ASSERT_EQ(ours.size(), theirs.size());
    EXPECT_EQ(cv::norm(ours, theirs, cv::NORM_INF), 0.0);
  }
}

TEST(JpegBands, OneStreamIsOpenCvsFile) {
  for (const int type : {CV_8UC1, CV_8UC3, CV_8UC4}) {
    SCOPED_TRACE(CV_MAT_CN(type));
    const cv::Mat img = textured(123, 77, type);
    EXPECT_EQ(encode_jpeg_in_bands(img, 88, 1), opencv_jpeg(img, 88));
    // Small pictures are never cut.
    EXPECT_EQ(encode_jpeg(img, 88), opencv_jpeg(img, 88));
  }
}

// The bands follow the picture, not the processors: a batch run on two
// machines writes the same files.
TEST(JpegBands, ALargePictureMakesTheSameFileWhateverTheNumberOfThreads) {
  const cv::Mat img = textured(1100, 1000, CV_8UC3);
  const int threads = cv::getNumThreads();
  const std::vector<uint8_t> many = encode_jpeg(img, 90);
  cv::setNumThreads(1);
  const std::vector<uint8_t> one = encode_jpeg(img, 90);
  cv::setNumThreads(threads);
  EXPECT_GT(restart_markers_in(many), 0) << "cut into bands";
  EXPECT_EQ(one, many);
}

TEST(JpegBands, RefusesWhatTheEncoderCannotTake) {
  EXPECT_TRUE(encode_jpeg(cv::Mat(), 90).empty());
  EXPECT_TRUE(encode_jpeg(cv::Mat(8, 8, CV_16UC3, cv::Scalar::all(0)), 90).empty());
  EXPECT_TRUE(encode_jpeg(cv::Mat(8, 8, CV_8UC2, cv::Scalar::all(0)), 90).empty());
}

}  // namespace
}  // namespace brumelin::test
