// Opening and reading files by path without ever waiting on a FIFO or a
// device, and telling ordinary images from raws by their extension.
#include "io/file_access.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>

namespace brumelin {

bool is_ordinary_image(const std::string& path) {
  static const char* const kExtensions[] = {".jpg",  ".jpeg", ".png", ".tif",
                                            ".tiff", ".bmp",  ".webp"};
  std::string lower(path);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  for (const char* ext : kExtensions) {
    const size_t n = std::strlen(ext);
    if (lower.size() >= n && lower.compare(lower.size() - n, n, ext) == 0) return true;
  }
  return false;
}

bool is_other_than_regular_file(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode);
}

int open_regular_file(const std::string& path, uint64_t& size) {
  // Without O_NONBLOCK, opening a FIFO waits for a writer that never comes.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  // A folder or a device opens like a file here and claims an absurd size.
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    return -1;
  }
  size = static_cast<uint64_t>(info.st_size);
  return fd;
}

std::vector<uint8_t> read_whole_file(const std::string& path) {
  std::vector<uint8_t> data;
  uint64_t size = 0;
  const int fd = open_regular_file(path, size);
  if (fd < 0) return data;
  std::unique_ptr<FILE, int (*)(FILE*)> f(fdopen(fd, "rb"), std::fclose);
  if (!f) {
    close(fd);
    return data;
  }
  if (size == 0) return data;
  data.resize(static_cast<size_t>(size));
  data.resize(std::fread(data.data(), 1, data.size(), f.get()));
  return data;
}

}  // namespace brumelin
