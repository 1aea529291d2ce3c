// Boykov and Kolmogorov's max-flow: a source tree and a sink tree grow from
// the active nodes until an edge joins them, the path through it is
// saturated, and the nodes it cut off find new parents or leave their tree.
#include "subject/max_flow.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace brumelin {

// Edges 0 and 1 are never used: an edge index of 0 ends a node's list, and
// the two edges of a pair differ only in their lowest bit.
MaxFlow::MaxFlow(int node_count, int edge_count) : edges_(2, Edge{0, 0, 0}) {
  nodes_.reserve(static_cast<size_t>(node_count));
  edges_.reserve(static_cast<size_t>(edge_count) + 2);
}

void MaxFlow::solve() {
  start_queue();
  while (const int bridge = grow_trees()) {
    augment(bridge);
    adopt_orphans();
  }
}

// Every node with a terminal link roots its own tree and is active, in node
// order.
void MaxFlow::start_queue() {
  first_ = last_ = kEnd;
  for (int i = 0; i < static_cast<int>(nodes_.size()); ++i) {
    Node& n = nodes_[i];
    n.ts = 0;
    if (n.weight == 0) {
      n.parent = 0;
      continue;
    }
    if (last_ == kEnd)
      first_ = i;
    else
      nodes_[last_].next = i;
    last_ = i;
    n.dist = 1;
    n.parent = kTerminal;
    n.tree = n.weight < 0;
  }
  if (last_ != kEnd) nodes_[last_].next = kEnd;
}

void MaxFlow::enqueue(int node) {
  nodes_[node].next = kEnd;
  if (last_ == kEnd)
    first_ = node;
  else
    nodes_[last_].next = node;
  last_ = node;
}

int MaxFlow::grow_trees() {
  while (first_ != kEnd) {
    Node& v = nodes_[first_];
    if (v.parent != 0) {
      const uint8_t tree = v.tree;
      for (int e = v.first; e != 0; e = edges_[e].next) {
        // The residual away from the tree's terminal: the edge itself out of
        // the source tree, its reverse into the sink tree.
        if (edges_[e ^ tree].weight == 0) continue;
        const int u = edges_[e].dst;
        Node& n = nodes_[u];
        if (n.parent == 0) {
          n.tree = tree;
          n.parent = e ^ 1;
          n.ts = v.ts;
          n.dist = v.dist + 1;
          if (n.next == kIdle) enqueue(u);
          continue;
        }
        if (n.tree != tree) return e ^ tree;  // `v` stays active for the next round
        // A shorter path to the root that is known at least as recently.
        if (n.dist > v.dist + 1 && n.ts <= v.ts) {
          n.parent = e ^ 1;
          n.ts = v.ts;
          n.dist = v.dist + 1;
        }
      }
    }
    first_ = v.next;
    v.next = kIdle;
  }
  return 0;
}

void MaxFlow::augment(int bridge) {
  // side 1: from the bridge up the source tree, side 0: up the sink tree.
  double amount = edges_[bridge].weight;
  for (int side = 1; side >= 0; --side) {
    int v = edges_[bridge ^ side].dst;
    for (int e; (e = nodes_[v].parent) >= 0; v = edges_[e].dst)
      amount = std::min(amount, edges_[e ^ side].weight);
    amount = std::min(amount, std::fabs(nodes_[v].weight));
  }
  edges_[bridge].weight -= amount;
  edges_[bridge ^ 1].weight += amount;
  for (int side = 1; side >= 0; --side) {
    int v = edges_[bridge ^ side].dst;
    for (int e; (e = nodes_[v].parent) >= 0; v = edges_[e].dst) {
      edges_[e ^ (side ^ 1)].weight += amount;
      if ((edges_[e ^ side].weight -= amount) == 0) {
        orphans_.push_back(v);
        nodes_[v].parent = kOrphan;
      }
    }
    Node& root = nodes_[v];
    root.weight = root.weight + amount * (1 - side * 2);
    if (root.weight == 0) {
      orphans_.push_back(v);
      root.parent = kOrphan;
    }
  }
}

void MaxFlow::adopt_orphans() {
  ++time_;
  while (!orphans_.empty()) {
    const int orphan = orphans_.back();
    orphans_.pop_back();
    adopt(orphan);
  }
}

int MaxFlow::distance_to_root(int from) {
  int d = 0;
  for (int u = from;;) {
    Node& n = nodes_[u];
    if (n.ts == time_) return d + n.dist;
    const int e = n.parent;
    ++d;
    if (e < 0) {
      if (e == kOrphan) return INT_MAX - 1;
      n.ts = time_;
      n.dist = 1;
      return d;
    }
    u = edges_[e].dst;
  }
}

void MaxFlow::adopt(int orphan) {
  Node& o = nodes_[orphan];
  const uint8_t tree = o.tree;
  int best_edge = 0, best_dist = INT_MAX;
  for (int e = o.first; e != 0; e = edges_[e].next) {
    // The residual towards the orphan's terminal through this neighbour.
    if (edges_[e ^ (tree ^ 1)].weight == 0) continue;
    const int u = edges_[e].dst;
    if (nodes_[u].tree != tree || nodes_[u].parent == 0) continue;
    int d = distance_to_root(u);
    if (++d == INT_MAX) continue;
    if (d < best_dist) {
      best_dist = d;
      best_edge = e;
    }
    // Remember the distances along the way for the next orphans.
    for (int w = u; nodes_[w].ts != time_; w = edges_[nodes_[w].parent].dst) {
      nodes_[w].ts = time_;
      nodes_[w].dist = --d;
    }
  }
  if ((o.parent = best_edge) > 0) {
    o.ts = time_;
    o.dist = best_dist;
    return;
  }
  // No parent: the orphan leaves its tree, its neighbours become active
  // again and its own children orphans in turn.
  o.ts = 0;
  for (int e = o.first; e != 0; e = edges_[e].next) {
    const int u = edges_[e].dst;
    Node& n = nodes_[u];
    const int parent = n.parent;
    if (n.tree != tree || parent == 0) continue;
    if (edges_[e ^ (tree ^ 1)].weight != 0 && n.next == kIdle) enqueue(u);
    if (parent > 0 && edges_[parent].dst == orphan) {
      orphans_.push_back(u);
      n.parent = kOrphan;
    }
  }
}

}  // namespace brumelin
