// Writing a whole file so that it is either there complete or not changed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace brumelin {

// Writes `bytes` as `path` through a new file beside it (".<name>.XXXXXX.tmp",
// made with the mode a new file gets under the umask), flushed to disk and
// then renamed over `path`. On any failure the new file goes again and an
// earlier file of that name is left as it was; false then.
bool write_file_atomically(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace brumelin
