// Median time of each detail stage on a 2000 x 1333 working image (the whole
// pipeline is timed by develop_bench).
// Usage: detail_bench [photo]   (without a photo, a synthetic scene is used)
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <vector>

#include "pipeline/buffers.h"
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
    for (int y = 0; y < size.height / 2; ++y) rgb.row(y).setTo(cv::Scalar(180 + y / 20, 190, 200));
  }
  cv::Mat rgba;
  cv::cvtColor(rgb, rgba, cv::COLOR_RGB2RGBA);
  cv::Mat work;
  rgba.convertTo(work, CV_32F, 1.0 / 255.0);
  return work;
}

double cpu_ms() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

double median(std::vector<double> v) {
  std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
  return v[v.size() / 2];
}

// Median wall and CPU (all threads) milliseconds of one stage call; on a busy
// machine the CPU figure is the steadier one.
std::pair<double, double> median_ms(const cv::Mat& image,
                                    const std::function<void(cv::Mat&)>& stage) {
  std::vector<double> wall, cpu;
  for (int i = 0; i < kRuns; ++i) {
    cv::Mat work = image.clone();
    const double cpu_start = cpu_ms();
    const auto start = std::chrono::steady_clock::now();
    stage(work);
    wall.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count());
    cpu.push_back(cpu_ms() - cpu_start);
  }
  return {median(wall), median(cpu)};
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
  // The stages' scratch planes come from a pool, as in a develop run.
  brumelin::BufferPool pool;
  const brumelin::PoolScope scope(pool);
  std::printf("%d x %d, %d threads, median of %d runs\n%-16s %8s %8s\n", image.cols, image.rows,
              cv::getNumThreads(), kRuns, "stage", "wall ms", "cpu ms");
  for (const auto& c : cases) {
    const auto [wall, cpu] = median_ms(image, c.run);
    std::printf("%-16s %8.1f %8.1f\n", c.name, wall, cpu);
  }
  return 0;
}
