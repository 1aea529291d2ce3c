// Median wall-clock time of the subject segmentation (GrabCut and its mask
// clean-up) and of each automatic analysis on a 2000 x 1333 photo.
// Usage: analysis_bench photo [runs]
//   photo: any image OpenCV reads, resized to 2000 x 1333 as the loader would
//          hand a raw photo to the engine.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <vector>

#include "analysis/analysis.h"
#include "context.h"
#include "subject/segment.h"

namespace {

cv::Mat loaded_photo(const char* path) {
  cv::Mat bgr = cv::imread(path, cv::IMREAD_COLOR);
  if (bgr.empty()) return bgr;
  cv::resize(bgr, bgr, cv::Size(2000, 1333), 0, 0, cv::INTER_AREA);
  cv::cvtColor(bgr, bgr, cv::COLOR_BGR2RGB);
  return brumelin::to_image_buffer(bgr);
}

double median_ms(int runs, const std::function<void()>& task) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    task();
    const auto stop = std::chrono::steady_clock::now();
    times.push_back(std::chrono::duration<double, std::milli>(stop - start).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s photo [runs]\n", argv[0]);
    return 2;
  }
  const cv::Mat photo = loaded_photo(argv[1]);
  if (photo.empty()) {
    std::fprintf(stderr, "cannot read %s\n", argv[1]);
    return 1;
  }
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
  volatile float sink = 0;  // keeps the results alive
  const struct {
    const char* name;
    std::function<void()> task;
  } tasks[] = {
      {"segment_subject (GrabCut)",
       [&] { sink = brumelin::segment_mask(photo, -1, -1)->at<uchar>(0, 0); }},
      {"auto_enhance", [&] { sink = brumelin::analyze_image(photo)[0]; }},
      {"auto_white_balance", [&] { sink = brumelin::analyze_image(photo)[7]; }},
      {"auto_exposure", [&] { sink = brumelin::auto_exposure(photo); }},
      {"auto_straighten", [&] { sink = brumelin::straighten_angle(photo); }},
      {"auto_crop", [&] { sink = brumelin::auto_crop(photo).width; }},
  };
  std::printf("%d x %d, median of %d runs\n", photo.cols, photo.rows, runs);
  for (const auto& t : tasks) std::printf("%-28s %9.2f ms\n", t.name, median_ms(runs, t.task));
  return 0;
}
