// The driver runs consecutive per-pixel stages together row by row, except
// when an observer asks to time each stage; both ways must give the same
// picture.
#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>
#include <optional>
#include <string>
#include <vector>

#include "pipeline/buffers.h"
#include "pipeline/develop.h"
#include "stage_test_util.h"

namespace brumelin {
namespace {

struct Recorder : StageObserver {
  std::vector<std::string> ran;
  void before(std::string_view) override {}
  void after(std::string_view stage) override { ran.emplace_back(stage); }
};

struct Case {
  const char* name;
  DevelopParams params;
  std::vector<std::string> stages;
};

DevelopParams base() {
  DevelopParams p;
  p.temperature = 6500;
  return p;
}

std::vector<Case> cases() {
  std::vector<Case> out;
  out.push_back({"defaults", base(), {}});
  DevelopParams p = base();
  p.temperature = 5200;
  out.push_back({"white_balance_only", p, {"white_balance"}});
  p.exposure = 0.6f;
  p.contrast = 20;
  p.highlights = -30;
  p.shadows = 40;
  p.vibrance = 25;
  p.tone_curve[0] = {{0, 0}, {0.5f, 0.58f}, {1, 1}};
  out.push_back({"typical_edit",
                 p,
                 {"white_balance", "exposure", "highlights_shadows", "contrast", "tone_curve",
                  "saturation_vibrance"}});
  p.brightness = 15;
  p.whites = 12;
  p.blacks = -6;
  p.saturation = -20;
  p.hsl[2] = {15, -30, 20};
  p.split_toning = {40, 25, 210, 30, 15};
  p.sharpening_amount = 30;
  p.crop = {0.1f, 0.05f, 0.7f, 0.8f};
  p.vignette_amount = -20;
  out.push_back({"kernels_around_whole_image_stages",
                 p,
                 {"white_balance", "exposure", "brightness", "highlights_shadows", "whites_blacks",
                  "contrast", "tone_curve", "saturation_vibrance", "hsl", "split_toning",
                  "sharpening", "geometry", "vignette"}});
  DevelopParams tail = base();
  tail.rotation = 3;
  tail.hsl[5] = {-20, 10, 0};
  out.push_back({"kernels_then_a_whole_image_stage", tail, {"hsl", "geometry"}});
  DevelopParams lead = base();
  lead.dehaze = 30;
  lead.vibrance = 40;
  lead.split_toning.shadow_saturation = 20;
  out.push_back({"a_whole_image_stage_then_kernels",
                 lead,
                 {"dehaze", "saturation_vibrance", "split_toning"}});
  return out;
}

TEST(DevelopRows, RowByRowEqualsStageByStage) {
  cv::Mat source(61, 83, CV_16UC4);
  cv::randu(source, 0, 65536);
  for (const Case& c : cases()) {
    cv::Mat together, apart;
    develop_image(source, c.params, together);
    Recorder recorder;
    develop_image(source, c.params, apart, &recorder);
    EXPECT_TRUE(test::identical(together, apart)) << c.name;
    EXPECT_EQ(recorder.ran, c.stages) << c.name;
  }
}

// One line per stage the base case leaves off.
DevelopParams every_stage() {
  DevelopParams p = cases()[3].params;
  p.tone_curve[1] = {{0, 0}, {0.4f, 0.45f}, {1, 1}};
  p.clarity = 25, p.texture = -15;
  p.dehaze = 20;
  p.nr_luminance = 30, p.nr_color = 40;
  p.sharpening_radius = 1.5f;
  p.distortion = 12, p.ca_correction = 40, p.lens_vignette = 30, p.defringe = 25;
  p.flip_h = 1, p.rotation = 4, p.perspective_h = -10, p.perspective_v = 6;
  p.grain_amount = 20;
  return p;
}

cv::Mat structured_source(int rows, int cols) {
  cv::Mat source(rows, cols, CV_16UC4);
  cv::randu(source, 0, 65536);
  cv::GaussianBlur(source, source, cv::Size(), 3.0);  // edges and haze for the detail stages
  source.forEach<cv::Vec4w>([](cv::Vec4w& px, const int*) { px[3] = 65535; });
  return source;
}

// Row splits, blur tiles and the histogram of dehaze all follow the thread
// count; none of it may show in the picture.
TEST(DevelopThreads, EveryStageGivesTheSameResultOnAnyThreadCount) {
  const cv::Mat source = structured_source(157, 233);
  const DevelopParams p = every_stage();
  const int saved = cv::getNumThreads();
  cv::Mat reference;
  cv::setNumThreads(1);
  develop_image(source, p, reference);
  for (int threads : {2, 3, 8}) {
    cv::setNumThreads(threads);
    cv::Mat developed;
    develop_image(source, p, developed);
    EXPECT_TRUE(test::identical(developed, reference)) << threads << " threads";
  }
  cv::setNumThreads(saved);
}

// The stages one after another on fresh memory, outside the driver.
cv::Mat stage_by_stage(const cv::Mat& source, const DevelopParams& p) {
  cv::Mat work;
  source.convertTo(work, CV_32F, 1.0 / 65535.0);
  for (const StageInfo& stage : develop_stages())
    if (stage.runs(p)) stage.apply(work, p);
  cv::Mat out;
  work.convertTo(out, CV_16U, 65535.0);
  return out;
}

// The driver hands its runs buffers that earlier runs and stages have used:
// a stage that counted on fresh memory, two users of one buffer at a time,
// or a result written into a buffer someone still holds would show here.
TEST(DevelopThreads, ReusedBuffersGiveWhatFreshMemoryGives) {
  const cv::Mat source = structured_source(121, 180);
  const cv::Mat other = structured_source(90, 140);
  const DevelopParams p = every_stage();
  const cv::Mat expected = stage_by_stage(source, p);
  cv::Mat first;
  develop_image(source, p, first);
  EXPECT_TRUE(test::identical(first, expected));
  cv::Mat again = first;  // the caller still holds the first result
  develop_image(source, p, again);
  EXPECT_TRUE(test::identical(again, expected));
  EXPECT_TRUE(test::identical(first, expected)) << "a held result was overwritten";

  cv::Mat elsewhere;
  develop_image(other, base(), elsewhere);  // another size, no whole-image stage
  develop_image(other, p, elsewhere);
  cv::Mat last;
  develop_image(source, p, last);
  EXPECT_TRUE(test::identical(last, expected));
  develop_image(source, p, last);  // into its own previous buffer
  EXPECT_TRUE(test::identical(last, expected));
  release_develop_buffers();
  develop_image(source, p, last);
  EXPECT_TRUE(test::identical(last, expected));
}

// Counts the bytes of the matrices alive, so that a test sees which buffers a
// pool still holds once their users let go.
class CountingAllocator : public cv::MatAllocator {
 public:
  CountingAllocator() : standard_(cv::Mat::getStdAllocator()) {
    previous_ = cv::Mat::getDefaultAllocator();
    cv::Mat::setDefaultAllocator(this);
  }
  ~CountingAllocator() override { cv::Mat::setDefaultAllocator(previous_); }
  CountingAllocator(const CountingAllocator&) = delete;
  CountingAllocator& operator=(const CountingAllocator&) = delete;

  cv::UMatData* allocate(int dims, const int* sizes, int type, void* data, size_t* step,
                         cv::AccessFlag flags, cv::UMatUsageFlags usage) const override {
    cv::UMatData* u = standard_->allocate(dims, sizes, type, data, step, flags, usage);
    u->currAllocator = this;
    live_ += u->size;
    return u;
  }
  bool allocate(cv::UMatData* u, cv::AccessFlag flags, cv::UMatUsageFlags usage) const override {
    return standard_->allocate(u, flags, usage);
  }
  void deallocate(cv::UMatData* u) const override {
    live_ -= u->size;
    standard_->deallocate(u);
  }
  size_t live() const { return live_; }

 private:
  cv::MatAllocator* standard_;
  cv::MatAllocator* previous_;
  mutable size_t live_ = 0;
};

// Larger than any editing-size picture; never written, so its pages are
// never touched.
const cv::Size kFullSize(4097, 4097);
const cv::Size kOtherFullSize(4097, 4098);
constexpr size_t kFullBytes = 4097u * 4097u;

// A full-resolution run hands a stage the buffer an earlier stage let go of,
// never one still in use, and lets go of an idle one before making a buffer
// of another shape, so that the run never holds more than its stages need.
TEST(BufferPool, AFullSizeBufferServesTheNextStageOfItsRunWhenFree) {
  struct Order {
    const char* name;
    bool first_still_held;
    cv::Size second;
    std::optional<bool> same_buffer;  // none: the allocator may give back the freed address
    size_t live_after;                // bytes alive with the second buffer, the first let go
  };
  const Order orders[] = {
      {"let go, same shape", false, kFullSize, true, kFullBytes},
      {"still held", true, kFullSize, false, 2 * kFullBytes},
      {"let go, another shape", false, kOtherFullSize, std::nullopt, 4097u * 4098u},
  };
  for (const Order& c : orders) {
    SCOPED_TRACE(c.name);
    const CountingAllocator counting;
    BufferPool pool;
    const PoolScope scope(pool);
    cv::Mat first = scratch(kFullSize, CV_8UC1);
    const uchar* first_data = first.data;
    cv::Mat held = c.first_still_held ? first : cv::Mat();
    first.release();
    const cv::Mat second = scratch(c.second, CV_8UC1);
    if (c.same_buffer) {
      EXPECT_EQ(second.data == first_data, *c.same_buffer);
    }
    held.release();
    EXPECT_EQ(counting.live(), c.live_after);
  }
}

// Between runs a pool keeps the buffers of editing-size pictures, which the
// next preview reuses, and none of a full-resolution one.
TEST(BufferPool, AfterItsRunAPoolKeepsOnlyEditingSizeBuffers) {
  const CountingAllocator counting;
  BufferPool pool;
  {
    const PoolScope scope(pool);
    scratch(kFullSize, CV_8UC1);
    scratch(cv::Size(2000, 1333), CV_8UC1);
  }
  pool.trim();
  EXPECT_EQ(counting.live(), 2000u * 1333u);
  pool.clear();
  EXPECT_EQ(counting.live(), 0u);
}

}  // namespace
}  // namespace brumelin
