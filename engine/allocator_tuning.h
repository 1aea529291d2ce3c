#pragma once

namespace brumelin {

// Lets the process keep freed decoder and pipeline buffers for the next photo
// instead of handing them back and faulting fresh pages in on every call.
void keep_freed_buffers_for_reuse();

// Puts the images of the engine's own matrices that are tens of megabytes or
// more (a full-resolution picture, its float working copy and scratch) on
// transparent huge pages: one page fault per 2 MB instead of 512, which at
// 24 megapixels was a third of an export's processor time. Once per process.
void put_large_images_on_huge_pages();

}  // namespace brumelin
