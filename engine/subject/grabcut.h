// GrabCut from a rectangle, with the labels cv::grabCut gives for the same
// input, at a fraction of its cost.
#pragma once

#include <opencv2/core.hpp>

namespace brumelin {

// Runs `iterations` rounds of GrabCut on an 8-bit BGR image initialised from
// `rect` (cv::GC_INIT_WITH_RECT). Returns the label matrix: cv::GC_BGD outside
// the rectangle, cv::GC_PR_FGD or cv::GC_PR_BGD inside. Throws cv::Exception
// where cv::grabCut does (a rectangle without area, degenerate colours).
//
// Pixels outside the rectangle are certain background with a link to the
// sink that no cut can afford (9 x gamma against at most 4 + 4 / sqrt 2
// gamma of neighbour links), so they stay background in every minimum cut.
// The graph therefore holds only the rectangle, its edges to the outside
// folded into the sink links: the same minimum cut on a third of the nodes.
cv::Mat grabcut_labels(const cv::Mat& bgr, cv::Rect rect, int iterations);

}  // namespace brumelin
