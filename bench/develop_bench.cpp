// Times develop_image on a 2000 x 1333 photo for three edits: the defaults,
// a typical edit, and one with every stage active. Prints the median of each
// stage and of the whole run (wall clock), the fastest run, and the median
// processor time of all threads.
//
// Usage: develop_bench [photo] [runs] [scale]
//   photo: any image OpenCV reads, resized to 2000 x 1333; without it (or
//          with "") a synthetic picture of gradients and noise is used.
//   runs:  timed runs per edit, 15 by default.
//   scale: develops the picture enlarged this many times (3: 6000 x 3999,
//          a full-resolution export of a 24-megapixel raw) with the settings
//          measured in pixels scaled alike, and adds an export's edit
//          (sharpening, clarity, texture, noise reduction, a vignette).
// Exits with 1 when a median total (wall clock) misses its target (10, 40,
// 350 ms on two cores; none at another scale); only meaningful on an
// otherwise idle machine.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <string>
#include <vector>

#include "brumelin.h"
#include "context.h"
#include "pipeline/develop.h"

namespace {

using Clock = std::chrono::steady_clock;
using brumelin::DevelopParams;

constexpr int kWidth = 2000;
constexpr int kHeight = 1333;

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

// Processor time of all threads: on a busy machine it shows the work a stage
// does when wall time mostly shows waiting.
double cpu_ms() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

struct Sample {
  double wall = 0;
  double cpu = 0;
};

// Median wall and processor time, and the fastest wall time: on a shared
// machine the fastest run is the closest to what an idle one does.
struct Summary {
  double wall = 0;
  double fastest = 0;
  double cpu = 0;
};

Summary summarise(const std::vector<Sample>& samples) {
  std::vector<double> wall, cpu;
  for (const Sample& s : samples) wall.push_back(s.wall), cpu.push_back(s.cpu);
  return {median(wall), *std::min_element(wall.begin(), wall.end()), median(cpu)};
}

// Smooth sky-to-ground gradients with a few shapes and sensor-like noise.
cv::Mat synthetic_photo() {
  cv::Mat rgb(kHeight, kWidth, CV_8UC3);
  for (int y = 0; y < kHeight; ++y) {
    auto* px = rgb.ptr<cv::Vec3b>(y);
    const double v = static_cast<double>(y) / kHeight;
    for (int x = 0; x < kWidth; ++x) {
      const double u = static_cast<double>(x) / kWidth;
      px[x] = cv::Vec3b(cv::saturate_cast<uchar>(60 + 150 * v + 40 * u),
                        cv::saturate_cast<uchar>(110 + 90 * (1 - v) * u + 30 * v),
                        cv::saturate_cast<uchar>(200 - 150 * v));
    }
  }
  cv::circle(rgb, {1400, 400}, 220, cv::Scalar(250, 230, 180), cv::FILLED, cv::LINE_AA);
  cv::rectangle(rgb, {200, 800}, {900, 1250}, cv::Scalar(40, 90, 30), cv::FILLED);
  cv::ellipse(rgb, {1200, 1050}, {350, 160}, 15, 0, 360, cv::Scalar(180, 60, 50), cv::FILLED,
              cv::LINE_AA);
  cv::Mat noise(rgb.size(), CV_16SC3);
  cv::randn(noise, cv::Scalar::all(0), cv::Scalar::all(6));
  cv::Mat noisy;
  cv::add(rgb, noise, noisy, cv::noArray(), CV_8U);
  return noisy;
}

cv::Mat load_photo(const char* path) {
  cv::Mat bgr = cv::imread(path, cv::IMREAD_COLOR);
  if (bgr.empty()) {
    std::fprintf(stderr, "cannot read %s\n", path);
    std::exit(1);
  }
  cv::Mat sized, rgb;
  cv::resize(bgr, sized, {kWidth, kHeight}, 0, 0, cv::INTER_AREA);
  cv::cvtColor(sized, rgb, cv::COLOR_BGR2RGB);
  return rgb;
}

DevelopParams defaults() {
  DevelopParams p;
  p.temperature = 6500;
  return p;
}

DevelopParams typical_edit() {
  DevelopParams p = defaults();
  p.exposure = 0.4f;
  p.contrast = 15;
  p.highlights = -35;
  p.shadows = 25;
  p.temperature = 5800;
  p.vibrance = 20;
  p.tone_curve[0] = {{0, 0}, {0.5f, 0.56f}, {1, 1}};
  return p;
}

// What a photo exported whole typically carries: detail work whose reach is
// measured in pixels.
DevelopParams export_edit() {
  DevelopParams p = typical_edit();
  p.clarity = 40;
  p.texture = 30;
  p.nr_luminance = 30;
  p.nr_color = 40;
  p.sharpening_amount = 80;
  p.sharpening_radius = 1.2f;
  p.vignette_amount = -30;
  return p;
}

DevelopParams every_stage() {
  DevelopParams p = typical_edit();
  p.tint = 8;
  p.brightness = 10;
  p.whites = 10;
  p.blacks = -8;
  p.tone_curve[1] = {{0, 0}, {0.4f, 0.43f}, {1, 1}};
  p.clarity = 20;
  p.texture = 15;
  p.dehaze = 15;
  p.saturation = 10;
  p.hsl[1] = {5, 10, 5};
  p.hsl[5] = {-10, 20, -10};
  p.split_toning = {45, 20, 220, 15, 10};
  p.nr_luminance = 25;
  p.nr_color = 30;
  p.sharpening_amount = 40;
  p.sharpening_radius = 1;
  p.sharpening_threshold = 10;
  p.distortion = 10;
  p.ca_correction = 30;
  p.lens_vignette = 30;
  p.defringe = 20;
  p.flip_h = 1;
  p.rotation = 2;
  p.perspective_v = 5;
  p.crop = {0.05f, 0.05f, 0.9f, 0.9f};
  p.vignette_amount = -25;
  p.grain_amount = 15;
  return p;
}

struct StageTimer : brumelin::StageObserver {
  std::map<std::string, std::vector<Sample>, std::less<>> samples;
  std::vector<std::string> order;
  Clock::time_point started;
  double started_cpu = 0;

  void before(std::string_view) override {
    started = Clock::now();
    started_cpu = cpu_ms();
  }
  void after(std::string_view stage) override {
    const Sample s{ms_since(started), cpu_ms() - started_cpu};
    auto it = samples.find(stage);
    if (it == samples.end()) {
      order.emplace_back(stage);
      it = samples.emplace(std::string(stage), std::vector<Sample>{}).first;
    }
    it->second.push_back(s);
  }
};

void print_row(const std::string& name, const Summary& s) {
  std::printf("  %-22s %9.2f %9.2f %9.2f\n", name.c_str(), s.wall, s.fastest, s.cpu);
}

Summary time_runs(const DevelopParams& params, const cv::Mat& source, int runs,
                  brumelin::StageObserver* observer) {
  cv::Mat developed;
  brumelin::develop_image(source, params, developed);  // warm caches and thread pool
  std::vector<Sample> totals;
  for (int i = 0; i < runs; ++i) {
    const Clock::time_point start = Clock::now();
    const double start_cpu = cpu_ms();
    brumelin::develop_image(source, params, developed, observer);
    totals.push_back({ms_since(start), cpu_ms() - start_cpu});
  }
  return summarise(totals);
}

// The total comes from runs as the engine does them, with the per-pixel
// stages sharing passes; the per-stage figures from runs with an observer,
// where every stage walks the whole image on its own.
bool run_case(const char* name, const DevelopParams& params, const cv::Mat& source, int runs,
              double target_ms) {
  StageTimer timer;
  const Summary alone = time_runs(params, source, runs, &timer);
  const Summary total = time_runs(params, source, runs, nullptr);
  std::printf("\n%s, %d runs each, ms\n  %-22s %9s %9s %9s\n", name, runs, "stage (timed alone)",
              "median", "fastest", "cpu");
  for (const std::string& stage : timer.order)
    print_row(stage, summarise(timer.samples.find(stage)->second));
  print_row("sum, stage by stage", alone);
  print_row("total", total);
  const bool ok = total.wall < target_ms;
  std::printf("  total median target < %.0f ms: %s\n", target_ms, ok ? "met" : "MISSED");
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  brumelin_init();  // the allocator settings the application and the tool run with
  const cv::Mat rgb = argc > 1 && argv[1][0] != '\0' ? load_photo(argv[1]) : synthetic_photo();
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 15;
  const float scale = argc > 3 ? std::max(1.0f, static_cast<float>(std::atof(argv[3]))) : 1.0f;
  cv::Mat sized = rgb;
  if (scale != 1.0f) cv::resize(rgb, sized, cv::Size(), scale, scale, cv::INTER_LINEAR);
  const cv::Mat source = brumelin::to_image_buffer(sized);
  std::printf("develop_image on %d x %d, settings in pixels x %.2f, %d threads\n", source.cols,
              source.rows, scale, cv::getNumThreads());
  const auto at_scale = [scale](DevelopParams p) {
    p.pixel_scale = scale;
    return p;
  };
  // The targets are those of the editing size.
  const double none = scale == 1.0f ? 1.0 : 1e9;
  bool ok = run_case("(a) defaults", at_scale(defaults()), source, runs, 10 * none);
  ok &= run_case("(b) typical edit", at_scale(typical_edit()), source, runs, 40 * none);
  if (scale != 1.0f) ok &= run_case("(e) export edit", at_scale(export_edit()), source, runs, none);
  ok &= run_case("(c) every stage", at_scale(every_stage()), source, runs, 350 * none);
  return ok ? 0 : 1;
}
