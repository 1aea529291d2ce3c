// Carrying an ICC profile inside an encoded JPEG, PNG or TIFF.
#pragma once

#include <cstdint>
#include <vector>

namespace brumelin {

// `encoded` with `profile` embedded where its format keeps one: a JPEG's APP2
// "ICC_PROFILE" segments (after its APP0/APP1), a PNG's iCCP chunk (named
// `name`, after IHDR), a TIFF's tag 34675 in its first directory. Any other
// format comes back unchanged; a JPEG, PNG or TIFF that cannot be read as one
// comes back empty.
std::vector<uint8_t> with_icc_profile(std::vector<uint8_t> encoded,
                                      const std::vector<uint8_t>& profile, const char* name);

}  // namespace brumelin
