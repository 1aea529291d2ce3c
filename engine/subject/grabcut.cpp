// GrabCut (Rother, Kolmogorov, Blake) with colour models and edge weights
// computed exactly as OpenCV computes them and a max-flow that cuts as its
// graph does, so that the labels agree with cv::grabCut; only the graph
// handed to the max-flow is smaller.
#include "subject/grabcut.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <opencv2/imgproc.hpp>
#include <vector>

#include "subject/max_flow.h"

namespace brumelin {

namespace {

constexpr int kComponents = 5;
constexpr double kGamma = 50;

using Colour = cv::Vec3d;

Colour colour_at(const cv::Mat& bgr, int x, int y) { return bgr.at<cv::Vec3b>(y, x); }

// A mixture of five full-covariance Gaussians over BGR colours. The order of
// every sum and product follows OpenCV's, so the probabilities match it bit
// for bit and the cut with them.
class ColourModel {
 public:
  void begin_learning() {
    for (int ci = 0; ci < kComponents; ++ci) {
      std::fill(sums_[ci], sums_[ci] + 3, 0.0);
      std::fill(prods_[ci], prods_[ci] + 9, 0.0);
      counts_[ci] = 0;
    }
    total_ = 0;
  }

  void add(int ci, const Colour& c) {
    for (int i = 0; i < 3; ++i) sums_[ci][i] += c[i];
    for (int r = 0; r < 3; ++r)
      for (int k = 0; k < 3; ++k) prods_[ci][3 * r + k] += c[r] * c[k];
    ++counts_[ci];
    ++total_;
  }

  void end_learning() {
    for (int ci = 0; ci < kComponents; ++ci) {
      const int n = counts_[ci];
      if (n == 0) {
        weight_[ci] = 0;
        continue;
      }
      CV_Assert(total_ > 0);
      const double inv_n = 1.0 / n;
      weight_[ci] = static_cast<double>(n) / total_;
      double* m = mean_[ci];
      for (int i = 0; i < 3; ++i) m[i] = sums_[ci][i] * inv_n;
      double* c = cov_[ci];
      for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k) c[3 * r + k] = prods_[ci][3 * r + k] * inv_n - m[r] * m[k];
      invert_covariance(ci, 0.01);
    }
  }

  double operator()(const Colour& c) const {
    double p = 0;
    for (int ci = 0; ci < kComponents; ++ci) p += weight_[ci] * component(ci, c);
    return p;
  }

  int likeliest_component(const Colour& c) const {
    int best = 0;
    double max = 0;
    for (int ci = 0; ci < kComponents; ++ci) {
      const double p = component(ci, c);
      if (p > max) {
        best = ci;
        max = p;
      }
    }
    return best;
  }

 private:
  double component(int ci, const Colour& colour) const {
    if (weight_[ci] <= 0) return 0;
    CV_Assert(det_[ci] > std::numeric_limits<double>::epsilon());
    const double* m = mean_[ci];
    const double d0 = colour[0] - m[0], d1 = colour[1] - m[1], d2 = colour[2] - m[2];
    const double(&ic)[3][3] = inverse_[ci];
    const double mult = d0 * (d0 * ic[0][0] + d1 * ic[1][0] + d2 * ic[2][0]) +
                        d1 * (d0 * ic[0][1] + d1 * ic[1][1] + d2 * ic[2][1]) +
                        d2 * (d0 * ic[0][2] + d1 * ic[1][2] + d2 * ic[2][2]);
    return scale_[ci] * std::exp(-0.5 * mult);
  }

  static double determinant(const double* c) {
    return c[0] * (c[4] * c[8] - c[5] * c[7]) - c[1] * (c[3] * c[8] - c[5] * c[6]) +
           c[2] * (c[3] * c[7] - c[4] * c[6]);
  }

  // A component of one flat colour has no spread: a little white noise on
  // the diagonal keeps it invertible.
  void invert_covariance(int ci, double singular_fix) {
    double* c = cov_[ci];
    double det = determinant(c);
    if (det <= 1e-6 && singular_fix > 0) {
      c[0] += singular_fix;
      c[4] += singular_fix;
      c[8] += singular_fix;
      det = determinant(c);
    }
    det_[ci] = det;
    CV_Assert(det > std::numeric_limits<double>::epsilon());
    scale_[ci] = 1.0 / std::sqrt(det);
    const double inv = 1.0 / det;
    double(&ic)[3][3] = inverse_[ci];
    ic[0][0] = (c[4] * c[8] - c[5] * c[7]) * inv;
    ic[1][0] = -(c[3] * c[8] - c[5] * c[6]) * inv;
    ic[2][0] = (c[3] * c[7] - c[4] * c[6]) * inv;
    ic[0][1] = -(c[1] * c[8] - c[2] * c[7]) * inv;
    ic[1][1] = (c[0] * c[8] - c[2] * c[6]) * inv;
    ic[2][1] = -(c[0] * c[7] - c[1] * c[6]) * inv;
    ic[0][2] = (c[1] * c[5] - c[2] * c[4]) * inv;
    ic[1][2] = -(c[0] * c[5] - c[2] * c[3]) * inv;
    ic[2][2] = (c[0] * c[4] - c[1] * c[3]) * inv;
  }

  double weight_[kComponents] = {};
  double mean_[kComponents][3] = {};
  double cov_[kComponents][9] = {};
  double inverse_[kComponents][3][3] = {};
  double det_[kComponents] = {};
  double scale_[kComponents] = {};  // 1 / sqrt(det), the same double every call would compute
  double sums_[kComponents][3] = {};
  double prods_[kComponents][9] = {};
  int counts_[kComponents] = {};
  int total_ = 0;
};

bool is_background(uchar label) { return label == cv::GC_BGD || label == cv::GC_PR_BGD; }

double squared_distance(const Colour& a, const Colour& b) {
  const Colour d = a - b;
  return d.dot(d);
}

// 1 / (2 x the mean squared colour step between 8-neighbours).
double contrast_beta(const cv::Mat& bgr) {
  double sum = 0;
  for (int y = 0; y < bgr.rows; ++y)
    for (int x = 0; x < bgr.cols; ++x) {
      const Colour c = colour_at(bgr, x, y);
      if (x > 0) sum += squared_distance(c, colour_at(bgr, x - 1, y));
      if (y > 0 && x > 0) sum += squared_distance(c, colour_at(bgr, x - 1, y - 1));
      if (y > 0) sum += squared_distance(c, colour_at(bgr, x, y - 1));
      if (y > 0 && x < bgr.cols - 1) sum += squared_distance(c, colour_at(bgr, x + 1, y - 1));
    }
  if (sum <= std::numeric_limits<double>::epsilon()) return 0;
  return 1.f / (2 * sum / (4 * bgr.cols * bgr.rows - 3 * bgr.cols - 3 * bgr.rows + 2));
}

// k-means seeds both models: background from outside the rectangle,
// foreground from inside.
void seed_models(const cv::Mat& bgr, const cv::Mat& labels, ColourModel& background,
                 ColourModel& foreground) {
  std::vector<cv::Vec3f> samples[2];
  for (int y = 0; y < bgr.rows; ++y)
    for (int x = 0; x < bgr.cols; ++x)
      samples[is_background(labels.at<uchar>(y, x)) ? 0 : 1].push_back(bgr.at<cv::Vec3b>(y, x));
  CV_Assert(!samples[0].empty() && !samples[1].empty());
  ColourModel* models[2] = {&background, &foreground};
  for (int side = 0; side < 2; ++side) {
    std::vector<cv::Vec3f>& s = samples[side];
    const cv::Mat data(static_cast<int>(s.size()), 3, CV_32FC1, &s[0][0]);
    cv::Mat clusters;
    cv::kmeans(data, std::min(kComponents, data.rows), clusters,
               cv::TermCriteria(cv::TermCriteria::MAX_ITER, 10, 0.0), 0, cv::KMEANS_PP_CENTERS);
    models[side]->begin_learning();
    for (int i = 0; i < data.rows; ++i) models[side]->add(clusters.at<int>(i, 0), Colour(s[i]));
    models[side]->end_learning();
  }
}

// Each pixel goes to its likeliest component of its side's model, and both
// models are learnt again from those assignments.
void relearn_models(const cv::Mat& bgr, const cv::Mat& labels, ColourModel& background,
                    ColourModel& foreground) {
  cv::Mat components(bgr.size(), CV_32SC1);
  for (int y = 0; y < bgr.rows; ++y)
    for (int x = 0; x < bgr.cols; ++x) {
      const ColourModel& model = is_background(labels.at<uchar>(y, x)) ? background : foreground;
      components.at<int>(y, x) = model.likeliest_component(colour_at(bgr, x, y));
    }
  background.begin_learning();
  foreground.begin_learning();
  for (int y = 0; y < bgr.rows; ++y)
    for (int x = 0; x < bgr.cols; ++x) {
      ColourModel& model = is_background(labels.at<uchar>(y, x)) ? background : foreground;
      model.add(components.at<int>(y, x), colour_at(bgr, x, y));
    }
  background.end_learning();
  foreground.end_learning();
}

struct Neighbour {
  int dx, dy;
  bool diagonal;
};
// The four that come earlier in raster order, then the four that come later.
constexpr Neighbour kNeighbours[] = {{-1, 0, false}, {-1, -1, true}, {0, -1, false}, {1, -1, true},
                                     {1, 0, false},  {1, 1, true},   {0, 1, false},  {-1, 1, true}};

bool inside(const cv::Mat& image, int x, int y) {
  return x >= 0 && y >= 0 && x < image.cols && y < image.rows;
}

// The weight of the link from each pixel of the rectangle to each of its
// eight neighbours (0 where the neighbour lies outside the image). They
// depend on the picture alone, so every iteration's graph takes them from
// here instead of computing them again.
class NeighbourWeights {
 public:
  NeighbourWeights(const cv::Mat& bgr, cv::Rect rect, double beta)
      : weights_(static_cast<size_t>(rect.area()) * 8, 0.0) {
    const double diagonal_gamma = kGamma / std::sqrt(2.0f);
    double* w = weights_.data();
    for (int y = rect.y; y < rect.y + rect.height; ++y)
      for (int x = rect.x; x < rect.x + rect.width; ++x, w += 8) {
        const Colour c = colour_at(bgr, x, y);
        for (int k = 0; k < 8; ++k) {
          const Neighbour& n = kNeighbours[k];
          const int nx = x + n.dx, ny = y + n.dy;
          if (!inside(bgr, nx, ny)) continue;
          w[k] = (n.diagonal ? diagonal_gamma : kGamma) *
                 std::exp(-beta * squared_distance(c, colour_at(bgr, nx, ny)));
        }
      }
  }
  const double* of(int node) const { return weights_.data() + static_cast<size_t>(node) * 8; }

 private:
  std::vector<double> weights_;
};

// One graph cut over the rectangle; relabels its pixels.
void cut(const cv::Mat& bgr, cv::Rect rect, const ColourModel& background,
         const ColourModel& foreground, const NeighbourWeights& links, cv::Mat& labels) {
  MaxFlow graph(rect.area(), 2 * 4 * rect.area());
  for (int y = rect.y; y < rect.y + rect.height; ++y)
    for (int x = rect.x; x < rect.x + rect.width; ++x) {
      const int node = graph.add_node();
      const Colour c = colour_at(bgr, x, y);
      const double* w = links.of(node);
      double to_sink = -std::log(foreground(c));
      for (int k = 0; k < 8; ++k) {
        const Neighbour& n = kNeighbours[k];
        const int nx = x + n.dx, ny = y + n.dy;
        if (!inside(bgr, nx, ny)) continue;
        if (!rect.contains({nx, ny}))
          to_sink += w[k];  // the neighbour is background in every minimum cut
        else if (k < 4)
          graph.add_edges(node, node - (y - ny) * rect.width - (x - nx), w[k], w[k]);
      }
      graph.add_terminal_weights(node, -std::log(background(c)), to_sink);
    }
  graph.solve();
  int node = 0;
  for (int y = rect.y; y < rect.y + rect.height; ++y)
    for (int x = rect.x; x < rect.x + rect.width; ++x)
      labels.at<uchar>(y, x) = graph.in_source_segment(node++) ? cv::GC_PR_FGD : cv::GC_PR_BGD;
}

}  // namespace

cv::Mat grabcut_labels(const cv::Mat& bgr, cv::Rect rect, int iterations) {
  CV_Assert(!bgr.empty() && bgr.type() == CV_8UC3);
  rect.x = std::max(0, rect.x);
  rect.y = std::max(0, rect.y);
  rect.width = std::min(rect.width, bgr.cols - rect.x);
  rect.height = std::min(rect.height, bgr.rows - rect.y);
  cv::Mat labels(bgr.size(), CV_8UC1, cv::Scalar(cv::GC_BGD));
  labels(rect).setTo(cv::GC_PR_FGD);  // throws for a rectangle without area
  // Too small to have an edge inside: the full graph decides it.
  if (rect.width < 2 && rect.height < 2) {
    cv::Mat background_model, foreground_model;
    cv::grabCut(bgr, labels, rect, background_model, foreground_model, iterations,
                cv::GC_INIT_WITH_RECT);
    return labels;
  }
  ColourModel background, foreground;
  seed_models(bgr, labels, background, foreground);
  const NeighbourWeights links(bgr, rect, contrast_beta(bgr));
  for (int i = 0; i < iterations; ++i) {
    relearn_models(bgr, labels, background, foreground);
    cut(bgr, rect, background, foreground, links, labels);
  }
  return labels;
}

}  // namespace brumelin
