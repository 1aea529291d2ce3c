// Decoders allocate and free buffers of a few to a few dozen megabytes on
// every photo (a progressive JPEG's coefficients, a WebP's planes, LibRaw's
// preview), and zero or fill every page of them. glibc's default serves such
// blocks with fresh mappings, or gives the top of the heap back as soon as
// twice the last freed block lies free there, so each photo pays for all its
// pages again. Where page faults are dear, as on virtual machines, that was
// three quarters of the time a progressive JPEG's thumbnail took.
#include "allocator_tuning.h"

#include <malloc.h>
#include <sys/mman.h>

#include <cstddef>
#include <mutex>
#include <opencv2/core.hpp>

namespace brumelin {

namespace {

// The largest threshold glibc accepts: blocks up to this size come from the
// heap and are reused; larger ones (whole raw images) still get their own
// mapping and go back to the system when freed.
constexpr int kLargestHeapBlock = 32 << 20;
// How much free memory may stay at the top of a heap between photos: twice
// the largest block, so that one photo's buffers survive until the next.
constexpr int kKeptFreeTop = 64 << 20;

}  // namespace

void keep_freed_buffers_for_reuse() {
  mallopt(M_MMAP_THRESHOLD, kLargestHeapBlock);
  mallopt(M_TRIM_THRESHOLD, kKeptFreeTop);
}

namespace {

// Smaller images stay with the library's own allocator and the heap above.
constexpr size_t kHugePageImageBytes = size_t{32} << 20;

// The library's standard allocator, with images of kHugePageImageBytes and
// more in mappings of their own that ask for huge pages. Their memory goes
// back to the system as soon as the image is released.
class HugePageAllocator : public cv::MatAllocator {
 public:
  cv::UMatData* allocate(int dims, const int* sizes, int type, void* data, size_t* step,
                         cv::AccessFlag flags, cv::UMatUsageFlags usage) const override {
    // Pixels the caller owns are the standard allocator's business.
    if (data) return standard_->allocate(dims, sizes, type, data, step, flags, usage);
    size_t total = CV_ELEM_SIZE(type);
    for (int i = dims - 1; i >= 0; --i) total *= static_cast<size_t>(sizes[i]);
    if (total < kHugePageImageBytes)
      return standard_->allocate(dims, sizes, type, data, step, flags, usage);
    total = CV_ELEM_SIZE(type);
    for (int i = dims - 1; i >= 0; --i) {
      if (step) step[i] = total;
      total *= static_cast<size_t>(sizes[i]);
    }
    void* mapped = mmap(nullptr, total, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    madvise(mapped, total, MADV_HUGEPAGE);
    auto* u = new cv::UMatData(this);
    u->data = u->origdata = static_cast<uchar*>(mapped);
    u->size = total;
    return u;
  }

  bool allocate(cv::UMatData* u, cv::AccessFlag, cv::UMatUsageFlags) const override {
    return u != nullptr;
  }

  void deallocate(cv::UMatData* u) const override {
    if (!u) return;
    munmap(u->origdata, u->size);
    delete u;
  }

 private:
  cv::MatAllocator* standard_ = cv::Mat::getStdAllocator();
};

}  // namespace

void put_large_images_on_huge_pages() {
  static std::once_flag once;
  std::call_once(once, [] {
    static HugePageAllocator allocator;
    cv::Mat::setDefaultAllocator(&allocator);
  });
}

}  // namespace brumelin
