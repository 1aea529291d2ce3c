// File access by path: extension routing, regular files only, whole-file reading.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace brumelin {

// True for .jpg .jpeg .png .tif .tiff .bmp .webp in any letter case.
bool is_ordinary_image(const std::string& path);

// True for something that exists but is no regular file (a folder, a FIFO,
// a device): nothing to decode, and opening some of them blocks.
bool is_other_than_regular_file(const std::string& path);

// A read-only descriptor of `path` when it is a regular file, its size in
// `size`; -1 for anything else (never waiting on a FIFO). The caller closes it.
int open_regular_file(const std::string& path, uint64_t& size);

// Empty when the file cannot be opened or is no regular file.
std::vector<uint8_t> read_whole_file(const std::string& path);

}  // namespace brumelin
