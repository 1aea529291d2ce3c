#pragma once

namespace brumelin {

// Lets the process keep freed decoder and pipeline buffers for the next photo
// instead of handing them back and faulting fresh pages in on every call.
void keep_freed_buffers_for_reuse();

}  // namespace brumelin
