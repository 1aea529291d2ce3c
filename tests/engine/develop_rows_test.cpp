// The driver runs consecutive per-pixel stages together row by row, except
// when an observer asks to time each stage; both ways must give the same
// picture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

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

}  // namespace
}  // namespace brumelin
