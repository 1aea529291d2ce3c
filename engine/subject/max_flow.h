// The minimum s-t cut of GrabCut's graph: Boykov and Kolmogorov's max-flow
// with two search trees that are kept between augmentations.
#pragma once

#include <cstdint>
#include <vector>

namespace brumelin {

// Nodes are numbered in the order they are added. Each node has a terminal
// link to the source or the sink (whichever is the larger after
// add_terminal_weights), and pairs of edges join neighbours. The trees grow,
// augment and adopt their orphans in one fixed order: the cut, also among
// several of equal cost, is the one cv::grabCut's own graph finds, so the
// labels stay bit for bit those of cv::grabCut.
class MaxFlow {
 public:
  MaxFlow(int node_count, int edge_count);

  int add_node() {
    nodes_.emplace_back();
    return static_cast<int>(nodes_.size()) - 1;
  }
  // An edge i -> j of capacity `weight` and j -> i of `reverse_weight`.
  void add_edges(int i, int j, double weight, double reverse_weight) {
    link(i, j, weight);
    link(j, i, reverse_weight);
  }
  void add_terminal_weights(int i, double source_weight, double sink_weight) {
    const double earlier = nodes_[i].weight;
    if (earlier > 0)
      source_weight += earlier;
    else
      sink_weight -= earlier;
    nodes_[i].weight = source_weight - sink_weight;
  }

  void solve();
  // After solve(): whether node i stays on the source's side of the cut.
  bool in_source_segment(int i) const { return nodes_[i].tree == kSourceTree; }

 private:
  static constexpr uint8_t kSourceTree = 0;
  // A parent of kTerminal: the node hangs on its terminal link; kOrphan: it
  // lost its parent link and looks for another; 0: it is in no tree yet.
  // Edge indices start at 2, so any parent above 0 is the edge to the parent.
  static constexpr int kTerminal = -1;
  static constexpr int kOrphan = -2;
  // The active queue's links: kEnd after its last node, kIdle for a node
  // outside it.
  static constexpr int kEnd = -2;
  static constexpr int kIdle = -1;

  struct Node {
    int next = kIdle;
    int parent = 0;
    int first = 0;  // first edge out of the node, 0 for none
    int ts = 0;     // when `dist` was last known right
    int dist = 0;   // path length to the tree's terminal
    uint8_t tree = kSourceTree;
    double weight = 0;  // > 0 residual from the source, < 0 to the sink
  };
  struct Edge {
    int dst;
    int next;
    double weight;
  };

  void link(int from, int to, double weight) {
    edges_.push_back({to, nodes_[from].first, weight});
    nodes_[from].first = static_cast<int>(edges_.size()) - 1;
  }
  void start_queue();
  void enqueue(int node);
  // Grows the trees from the active nodes until an edge joins them; returns
  // it (oriented from the source tree) or 0 when none is left.
  int grow_trees();
  void augment(int bridge);
  void adopt_orphans();
  // The tree distance of `from` through its parents, or a huge value when the
  // chain ends at an orphan.
  int distance_to_root(int from);
  void adopt(int orphan);

  std::vector<Node> nodes_;
  std::vector<Edge> edges_;
  std::vector<int> orphans_;
  int first_ = kEnd;
  int last_ = kEnd;
  int time_ = 0;
};

}  // namespace brumelin
