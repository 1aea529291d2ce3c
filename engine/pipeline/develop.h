// develop_image: source ImageBuffer + settings -> developed ImageBuffer.
#pragma once

#include <opencv2/core.hpp>
#include <span>
#include <string_view>

#include "develop_params.h"
#include "pipeline/kernels.h"

namespace brumelin {

struct StageInfo {
  std::string_view name;
  bool (*runs)(const DevelopParams&);
  void (*apply)(cv::Mat&, const DevelopParams&);
  // Per-pixel stages also offer a row kernel; the driver runs consecutive
  // kernels together on each row.
  RowKernel (*kernel)(const DevelopParams&) = nullptr;
};

// The stages in their binding order, each with its run condition.
std::span<const StageInfo> develop_stages();

// Called after each stage that ran; benchmarks use it for per-stage timing.
// With an observer every stage runs on its own over the whole image (the same
// result, only slower), so that each one can be timed.
struct StageObserver {
  virtual ~StageObserver() = default;
  virtual void before(std::string_view stage) = 0;
  virtual void after(std::string_view stage) = 0;
};

// Leaves `developed` untouched when `source` is empty.
void develop_image(const cv::Mat& source, const DevelopParams& params, cv::Mat& developed,
                   StageObserver* observer = nullptr);

// develop_image keeps the working buffers of its last run on the calling
// thread for the next one; a caller that is done developing for a while (an
// export about to encode, say) can hand that memory back.
void release_develop_buffers();

bool curve_is_identity(const CurveList& list);

}  // namespace brumelin
