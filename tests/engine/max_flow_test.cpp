// The engine's max-flow against the graph cv::grabCut cuts with. Small
// integer weights make many cuts of equal cost and many exactly saturated
// edges: every node must still land on the side OpenCV's graph puts it, or
// GrabCut's labels would drift from cv::grabCut's.
#include "subject/max_flow.h"

#include <gtest/gtest.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc/detail/gcgraph.hpp>

namespace brumelin::test {
namespace {

struct Grid {
  int width;
  int height;
  int max_weight;  // neighbour and terminal weights are whole numbers 0 .. max_weight
};

TEST(MaxFlow, CutsAsOpenCvsGraphOnGridsWithTies) {
  const Grid grids[] = {{2, 1, 1}, {5, 4, 1}, {9, 7, 3}, {16, 11, 3}, {24, 17, 6}, {40, 30, 9}};
  for (const Grid& grid : grids) {
    for (unsigned seed = 1; seed <= 12; ++seed) {
      SCOPED_TRACE(testing::Message() << grid.width << "x" << grid.height << " seed " << seed);
      cv::RNG rng(seed);
      const int nodes = grid.width * grid.height;
      MaxFlow ours(nodes, 8 * nodes);
      cv::detail::GCGraph<double> theirs(nodes, 8 * nodes);
      const auto weight = [&] { return static_cast<double>(rng.uniform(0, grid.max_weight + 1)); };
      for (int y = 0; y < grid.height; ++y)
        for (int x = 0; x < grid.width; ++x) {
          const int node = ours.add_node();
          theirs.addVtx();
          // Left, up-left, up and up-right, as GrabCut joins its pixels.
          for (const auto& [dx, dy] : {std::pair{-1, 0}, {-1, -1}, {0, -1}, {1, -1}}) {
            if (x + dx < 0 || x + dx >= grid.width || y + dy < 0) continue;
            const int other = node + dy * grid.width + dx;
            const double forward = weight(), backward = weight();
            ours.add_edges(node, other, forward, backward);
            theirs.addEdges(node, other, forward, backward);
          }
          const double source = weight(), sink = weight();
          ours.add_terminal_weights(node, source, sink);
          theirs.addTermWeights(node, source, sink);
        }
      ours.solve();
      theirs.maxFlow();
      int differing = 0;
      for (int node = 0; node < nodes; ++node)
        differing += ours.in_source_segment(node) != theirs.inSourceSegment(node);
      EXPECT_EQ(differing, 0);
    }
  }
}

}  // namespace
}  // namespace brumelin::test
