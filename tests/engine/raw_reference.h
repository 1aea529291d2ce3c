// The pixels of a raw as the raw route first made them: LibRaw's memory
// image copied whole, every sample through the base curve, then halved for
// the smallest preview and capped on the long edge (not at kFullResolution). The route now works on
// LibRaw's own buffer and shrinks straight into its destination; this is
// what it must still produce, bit for bit.
#pragma once

#include <gtest/gtest.h>
#include <libraw/libraw.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <string>
#include <vector>

#include "context.h"
#include "io/file_access.h"
#include "io/image_decode.h"
#include "raw/raw_decode.h"

namespace brumelin::test {

// Empty when LibRaw cannot decode the file.
inline cv::Mat memory_image_pixels(const std::string& path, int scale) {
  auto proc = std::make_unique<LibRaw>(0);
  if (proc->open_file(path.c_str()) != LIBRAW_SUCCESS) return {};
  set_raw_output(*proc, scale);
  if (proc->unpack() != LIBRAW_SUCCESS || proc->dcraw_process() != LIBRAW_SUCCESS) return {};
  int rc = 0;
  libraw_processed_image_t* mem = proc->dcraw_make_mem_image(&rc);
  if (!mem) return {};
  cv::Mat rgb = cv::Mat(mem->height, mem->width, CV_16UC3, mem->data).clone();
  LibRaw::dcraw_clear_mem(mem);
  const auto& table = base_curve();
  rgb.forEach<cv::Vec3w>([&](cv::Vec3w& px, const int*) {
    for (int c = 0; c < 3; ++c) px[c] = table[px[c]];
  });
  if (scale == 4) {
    cv::Mat half;
    cv::resize(rgb, half, cv::Size(rgb.cols / 2, rgb.rows / 2), 0, 0, cv::INTER_AREA);
    rgb = half;
  }
  return to_image_buffer(scale == kFullResolution ? rgb : cap_long_edge(rgb, kRawLongEdgeCap));
}

// The raws of the samples that decode, in a fixed order.
inline std::vector<std::string> sample_raws() {
  std::vector<std::string> raws;
  for (const char* folder : {"raw/generated", "raw/real"})
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(BRUMELIN_PHOTOS) + "/" + folder))
      if (!is_ordinary_image(entry.path().string())) raws.push_back(entry.path().string());
  std::sort(raws.begin(), raws.end());
  return raws;
}

// Same size, type and bytes (two empty matrices are the same).
inline bool same_pixels(const cv::Mat& a, const cv::Mat& b) {
  return a.size() == b.size() && a.type() == b.type() &&
         std::equal(a.datastart, a.dataend, b.datastart, b.dataend);
}

// Decoded here and through the decoder program, `raw` gives the reference
// pixels at each of `scales`.
inline void expect_memory_image_pixels(const std::string& raw, const std::vector<int>& scales) {
  for (int scale : scales) {
    SCOPED_TRACE("previewScale " + std::to_string(scale));
    const cv::Mat reference = memory_image_pixels(raw, scale);
    ASSERT_FALSE(reference.empty());
    LoadedImage here, there;
    ASSERT_EQ(decode_raw_here(raw, scale, here), "");
    ASSERT_EQ(load_raw(raw, scale, there), "");
    EXPECT_TRUE(same_pixels(here.pixels, reference));
    EXPECT_TRUE(same_pixels(there.pixels, reference));
  }
}

}  // namespace brumelin::test
