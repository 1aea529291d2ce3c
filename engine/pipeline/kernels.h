// The per-pixel stages split into their per-run set-up and the work on one
// row, so that the driver can run several of them over a row while it is in
// cache instead of walking the whole image once per stage.
#pragma once

#include <functional>
#include <opencv2/core.hpp>

#include "develop_params.h"
#include "pipeline/rows.h"

namespace brumelin {

// Works in place on `cols` RGBA float pixels. An empty kernel means the
// settings leave the stage nothing to do.
using RowKernel = std::function<void(float* px, int cols)>;

RowKernel white_balance_kernel(const DevelopParams& p);
RowKernel exposure_kernel(const DevelopParams& p);
RowKernel brightness_kernel(const DevelopParams& p);
RowKernel highlights_shadows_kernel(const DevelopParams& p);
RowKernel whites_blacks_kernel(const DevelopParams& p);
RowKernel contrast_kernel(const DevelopParams& p);
RowKernel tone_curve_kernel(const DevelopParams& p);
RowKernel saturation_vibrance_kernel(const DevelopParams& p);
RowKernel hsl_kernel(const DevelopParams& p);
RowKernel split_toning_kernel(const DevelopParams& p);

// Every row of a float RGBA image through the kernel, rows in parallel.
inline void run_kernel(cv::Mat& img, const RowKernel& kernel) {
  if (!kernel) return;
  for_each_row(img, [&kernel](float* px, int cols, int) { kernel(px, cols); });
}

}  // namespace brumelin
