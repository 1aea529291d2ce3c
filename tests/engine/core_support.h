// Shared helpers of the engine core tests: an owning context pointer, a
// scratch folder per test, tiny synthetic photos and raws made on demand.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <string>
#include <vector>

#include "brumelin.h"
#include "context.h"

namespace brumelin::test {

struct ContextDeleter {
  void operator()(EngineContext* ctx) const { brumelin_destroy_context(ctx); }
};
using ContextPtr = std::unique_ptr<EngineContext, ContextDeleter>;

inline ContextPtr make_context() { return ContextPtr(brumelin_create_context()); }

inline std::string photo(const std::string& relative) {
  return std::string(BRUMELIN_PHOTOS) + "/" + relative;
}

// A folder of its own for each test, removed when the test ends.
class ScratchDir {
 public:
  ScratchDir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = "brumelin-core-";
    if (info) name += std::string(info->test_suite_name()) + "-" + info->name();
    for (char& c : name)
      if (c == '/') c = '_';
    path_ = std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~ScratchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// A 16-bit RGBA ImageBuffer of one colour.
inline cv::Mat uniform16(int width, int height, cv::Scalar rgba) {
  return cv::Mat(height, width, CV_16UC4, rgba);
}

// A 16-bit RGBA ImageBuffer of 2x2 squares in two colours: detail for blurs
// and encoders to work on.
inline cv::Mat checkerboard16(int width, int height) {
  cv::Mat img(height, width, CV_16UC4);
  img.forEach<cv::Vec4w>([](cv::Vec4w& px, const int* pos) {
    const uint16_t v = ((pos[0] / 2 + pos[1] / 2) % 2) ? 60000 : 3000;
    px = {v, static_cast<uint16_t>(65535 - v), 30000, 65535};
  });
  return img;
}

// A 16-bit RGBA ImageBuffer whose pixels are the working values given (0..1).
inline cv::Mat from_working(const std::vector<cv::Vec3f>& pixels) {
  cv::Mat out(1, static_cast<int>(pixels.size()), CV_16UC4);
  for (size_t i = 0; i < pixels.size(); ++i)
    for (int c = 0; c < 3; ++c)
      out.at<cv::Vec4w>(0, static_cast<int>(i))[c] =
          cv::saturate_cast<uint16_t>(pixels[i][c] * 65535.0f);
  out.forEach<cv::Vec4w>([](cv::Vec4w& px, const int*) { px[3] = 65535; });
  return out;
}

// Puts pixels into the context as if a photo had just been loaded.
inline void put_source(EngineContext* ctx, const cv::Mat& rgba16) {
  ctx->source = rgba16.clone();
  ctx->processed = false;
}

// Writes an 8-bit BGR image of the given size (a smooth gradient) to `path`.
inline void write_photo(const std::string& path, int width, int height) {
  cv::Mat bgr(height, width, CV_8UC3);
  bgr.forEach<cv::Vec3b>([&](cv::Vec3b& px, const int* pos) {
    px = cv::Vec3b(static_cast<uint8_t>(pos[1] * 255 / std::max(1, width - 1)),
                   static_cast<uint8_t>(pos[0] * 255 / std::max(1, height - 1)), 128);
  });
  ASSERT_TRUE(cv::imwrite(path, bgr)) << path;
}

// Raws are made by the fixture generator, which needs Debian's python3 with
// numpy and Pillow; tests that need one skip without them.
inline bool raw_generator_available() {
  static const bool ok =
      std::system("/usr/bin/python3 -c 'import numpy, PIL' >/dev/null 2>&1") == 0;
  return ok;
}

// Makes a DNG from `rgb_path` at the source's own size; false on failure.
inline bool make_raw(const std::string& rgb_path, const std::string& dng_path,
                     const std::string& extra_args = "") {
  const std::string cmd = "/usr/bin/python3 " + std::string(BRUMELIN_TOOLS) + "/rgb2dng.py '" +
                          rgb_path + "' '" + dng_path + "' --max-size 0 " + extra_args +
                          " >/dev/null 2>&1";
  return std::system(cmd.c_str()) == 0;
}

// What a shell command prints on stdout.
inline std::string shell(const std::string& command) {
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    std::array<char, 256> chunk;
    while (fgets(chunk.data(), chunk.size(), pipe)) out += chunk.data();
    pclose(pipe);
  }
  return out;
}

inline bool have_exiftool() {
  static const bool ok = std::system("exiftool -ver >/dev/null 2>&1") == 0;
  return ok;
}

}  // namespace brumelin::test
