// Large scratch images reused from one develop run to the next. A fresh
// full-size buffer costs a page fault per 4 KiB on first touch, more than
// most stages spend on arithmetic, so the driver keeps the buffers of its
// last run and hands them out again.
#pragma once

#include <opencv2/core.hpp>
#include <vector>

namespace brumelin {

class BufferPool {
 public:
  // A buffer of exactly this shape that nobody else holds, or a new one. Its
  // contents are whatever the last user left.
  cv::Mat take(cv::Size size, int type);
  // Lets go of the buffers nobody took since the last call, so that a photo
  // of another size does not keep the old ones alive, and of every idle
  // buffer too large to be kept between runs.
  void trim();
  // Lets go of the idle buffers too large to be kept between runs: before
  // the next one is made, or once their run no longer needs them.
  void release_idle_unpooled();
  // Lets go of every buffer nobody else holds.
  void clear();

 private:
  struct Entry {
    cv::Mat mat;
    bool taken = false;
  };
  std::vector<Entry> entries_;
};

// While alive, scratch() on this thread draws from `pool`; scopes nest.
class PoolScope {
 public:
  explicit PoolScope(BufferPool& pool);
  ~PoolScope();
  PoolScope(const PoolScope&) = delete;
  PoolScope& operator=(const PoolScope&) = delete;

 private:
  BufferPool* previous_;
};

// Pictures larger than the editing size ever is (a full-resolution export)
// keep no buffer beyond their run: each is hundreds of megabytes. Within the
// run a later stage reuses an earlier one's buffer of the same shape (the
// noise reduction's planes those of clarity, the sharpening's blur that of
// the colour noise reduction), which spares it faulting in fresh pages.
bool pooled(cv::Size size);

// A buffer from the pool of the run in progress, or a plain new matrix when a
// stage runs outside the driver (as in the stage tests).
cv::Mat scratch(cv::Size size, int type);

}  // namespace brumelin
