#include "pipeline/buffers.h"

#include <algorithm>

namespace brumelin {

namespace {

thread_local BufferPool* current = nullptr;

// Only the pool's own header refers to the buffer: no image, window or stage
// still uses it.
bool unshared(const cv::Mat& m) { return m.u != nullptr && m.u->refcount == 1; }

}  // namespace

cv::Mat BufferPool::take(cv::Size size, int type) {
  for (Entry& e : entries_)
    if (e.mat.size() == size && e.mat.type() == type && unshared(e.mat)) {
      e.taken = true;
      return e.mat;
    }
  // A full-size buffer that cannot be reused goes before a new one comes, so
  // that the run holds no more memory at any time than without the pool.
  if (!pooled(size)) release_idle_unpooled();
  entries_.push_back({cv::Mat(size, type), true});
  return entries_.back().mat;
}

void BufferPool::release_idle_unpooled() {
  std::erase_if(entries_, [](const Entry& e) { return !pooled(e.mat.size()) && unshared(e.mat); });
}

void BufferPool::trim() {
  std::erase_if(entries_, [](const Entry& e) {
    return !e.taken || (!pooled(e.mat.size()) && unshared(e.mat));
  });
  for (Entry& e : entries_) e.taken = false;
}

void BufferPool::clear() {
  std::erase_if(entries_, [](const Entry& e) { return unshared(e.mat); });
}

PoolScope::PoolScope(BufferPool& pool) : previous_(current) { current = &pool; }

PoolScope::~PoolScope() { current = previous_; }

bool pooled(cv::Size size) {
  constexpr double kLargestPooledPixels = 4096.0 * 4096.0;
  return static_cast<double>(size.area()) <= kLargestPooledPixels;
}

cv::Mat scratch(cv::Size size, int type) {
  return current ? current->take(size, type) : cv::Mat(size, type);
}

}  // namespace brumelin
