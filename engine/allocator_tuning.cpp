// Decoders allocate and free buffers of a few to a few dozen megabytes on
// every photo (a progressive JPEG's coefficients, a WebP's planes, LibRaw's
// preview), and zero or fill every page of them. glibc's default serves such
// blocks with fresh mappings, or gives the top of the heap back as soon as
// twice the last freed block lies free there, so each photo pays for all its
// pages again. Where page faults are dear, as on virtual machines, that was
// three quarters of the time a progressive JPEG's thumbnail took.
#include "allocator_tuning.h"

#include <malloc.h>

#include <cstddef>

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

}  // namespace brumelin
