#include "io/file_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>

namespace brumelin {
namespace {

// Long names keep room for the temporary's dot, random part and suffix.
constexpr size_t kNameKeptInTemporary = 200;

// The umask without setting it: umask() can only be read by changing it,
// which would race with a file being created on another thread.
mode_t current_umask() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("Umask:", 0) == 0)
      return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
  return 022;
}

bool write_all(int fd, const std::vector<uint8_t>& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// Makes the rename itself last; a folder that refuses is no failure of the write.
void flush_folder(const std::string& folder) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

}  // namespace

bool write_file_atomically(const std::string& path, const std::vector<uint8_t>& bytes) {
  const size_t after_slash = path.rfind('/') + 1;  // 0 without a slash
  const std::string folder = path.substr(0, after_slash), name = path.substr(after_slash);
  if (name.empty()) return false;
  std::string temporary = folder + "." + name.substr(0, kNameKeptInTemporary) + ".XXXXXX.tmp";
  const mode_t mode = 0666 & ~current_umask();  // nothing may throw once the file exists
  const int fd = mkostemps(temporary.data(), 4, O_CLOEXEC);
  if (fd < 0) return false;
  bool written = fchmod(fd, mode) == 0 && write_all(fd, bytes) && fsync(fd) == 0;
  written = close(fd) == 0 && written;
  if (!written || std::rename(temporary.c_str(), path.c_str()) != 0) {
    unlink(temporary.c_str());
    return false;
  }
  flush_folder(folder.empty() ? "." : folder);
  return true;
}

}  // namespace brumelin
