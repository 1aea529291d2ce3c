// Loading a photo into a context.
#pragma once

#include <opencv2/core.hpp>
#include <string>

namespace brumelin {

constexpr int kOrdinaryLongEdgeCap = 4096;

// Fills `out` from an ordinary image, capped on its long edge unless not
// `capped`; returns the failure text or "".
std::string load_ordinary(const std::string& path, cv::Mat& out, bool capped = true);

}  // namespace brumelin
