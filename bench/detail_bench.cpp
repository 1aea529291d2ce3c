// Median time of each detail stage on a 2000 x 1333 working image.
// Usage: detail_bench [photo]   (without a photo, a synthetic scene is used)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <vector>

#include "pipeline/stages.h"

namespace {

constexpr int kRuns = 11;

cv::Mat working_image(const char* path) {
  const cv::Size size(2000, 1333);
  cv::Mat rgb;
  if (path) {
    cv::Mat bgr = cv::imread(path, cv::IMREAD_COLOR);
    if (!bgr.empty()) {
      cv::resize(bgr, bgr, size, 0, 0, cv::INTER_AREA);
      cv::cvtColor(bgr, rgb, cv::COLOR_BGR2RGB);
    }
  }
  if (rgb.empty()) {
    // Hazy gradient sky over noisy, blurred ground: some haze, edges and noise.
    rgb.create(size, CV_8UC3);
    cv::randu(rgb, 0, 256);
    cv::GaussianBlur(rgb, rgb, cv::Size(), 4.0);
    for (int y = 0; y < size.height / 2; ++y)
      rgb.row(y).setTo(cv::Scalar(180 + y / 20, 190, 200));
  }
  cv::Mat rgba;
  cv::cvtColor(rgb, rgba, cv::COLOR_RGB2RGBA);
  cv::Mat work;
  rgba.convertTo(work, CV_32F, 1.0 / 255.0);
  return work;
}

double median_ms(const cv::Mat& image, const std::function<void(cv::Mat&)>& stage) {
  std::vector<double> times;
  for (int i = 0; i < kRuns; ++i) {
    cv::Mat work = image.clone();
    const auto start = std::chrono::steady_clock::now();
    stage(work);
    times.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count());
  }
  std::nth_element(times.begin(), times.begin() + kRuns / 2, times.end());
  return times[kRuns / 2];
}

}  // namespace

int main(int argc, char** argv) {
  using brumelin::DevelopParams;
  const cv::Mat image = working_image(argc > 1 ? argv[1] : nullptr);
  DevelopParams p;
  p.clarity = 50;
  p.texture = 50;
  p.dehaze = 50;
  p.nr_luminance = 50;
  p.nr_color = 50;
  p.sharpening_amount = 100;
  p.sharpening_radius = 1;
  p.sharpening_threshold = 10;
  DevelopParams clarity_only;
  clarity_only.clarity = 50;
  DevelopParams texture_only;
  texture_only.texture = 50;

  struct Case {
    const char* name;
    std::function<void(cv::Mat&)> run;
  };
  const std::vector<Case> cases{
      {"clarity", [&](cv::Mat& m) { brumelin::apply_clarity_texture(m, clarity_only); }},
      {"texture", [&](cv::Mat& m) { brumelin::apply_clarity_texture(m, texture_only); }},
      {"clarity+texture", [&](cv::Mat& m) { brumelin::apply_clarity_texture(m, p); }},
      {"dehaze", [&](cv::Mat& m) { brumelin::apply_dehaze(m, p); }},
      {"noise_reduction", [&](cv::Mat& m) { brumelin::apply_noise_reduction(m, p); }},
      {"sharpening", [&](cv::Mat& m) { brumelin::apply_sharpening(m, p); }},
      {"all four", [&](cv::Mat& m) {
         brumelin::apply_clarity_texture(m, p);
         brumelin::apply_dehaze(m, p);
         brumelin::apply_noise_reduction(m, p);
         brumelin::apply_sharpening(m, p);
       }}};
  std::printf("%d x %d, %d threads, median of %d runs\n", image.cols, image.rows,
              cv::getNumThreads(), kRuns);
  for (const auto& c : cases) std::printf("%-16s %8.1f ms\n", c.name, median_ms(image, c.run));
  return 0;
}
