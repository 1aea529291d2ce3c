// The lens name Olympus cameras of the E-P3's time keep in their maker note's
// equipment directory instead of EXIF's LensModel.
#pragma once

#include <cstddef>
#include <string>

namespace brumelin {

// The LensModel of an Olympus maker note's equipment directory; empty when
// the bytes are no such note or hold none. Every offset is bounds-checked.
std::string olympus_lens_model(const unsigned char* note, size_t size);

// The same, from the maker note of a file's EXIF block.
std::string maker_note_lens_model(const std::string& path);

}  // namespace brumelin
