// Files for the thumbnail, EXIF and hash tests: sample photos, a scratch
// folder that cleans up after itself, and a byte-level EXIF patcher for
// crafting damaged blocks.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace service_files {

inline std::string photo(const std::string& relative) {
  return std::string(BRUMELIN_PHOTOS) + "/" + relative;
}

inline std::vector<uint8_t> read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void write_bytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "brumelin-XXXXXX").string();
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~ScratchDir() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Runs exiftool on one file in place; true on success.
inline bool exiftool(const std::string& args, const std::string& path) {
  const std::string command =
      "exiftool -q -q -m -overwrite_original " + args + " '" + path + "' >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

// Finds IFD entries inside the APP1 EXIF block of a JPEG and rewrites their
// type, count or value bytes, to build blocks that no writer would produce.
class ExifPatcher {
 public:
  explicit ExifPatcher(const std::string& path) : bytes_(read_bytes(path)) {
    static const uint8_t kHeader[] = {'E', 'x', 'i', 'f', 0, 0};
    for (size_t i = 0; i + sizeof kHeader + 8 < bytes_.size(); ++i)
      if (std::equal(std::begin(kHeader), std::end(kHeader), bytes_.begin() + i)) {
        tiff_ = i + sizeof kHeader;
        little_ = bytes_[tiff_] == 'I';
        return;
      }
  }
  bool valid() const { return tiff_ != 0; }

  // The 12-byte entry of `tag` in IFD 0, the Exif or the GPS directory.
  size_t entry(uint16_t tag) const {
    const size_t ifd0 = get32(tiff_ + 4);
    if (size_t e = entry_in(ifd0, tag)) return e;
    for (uint16_t pointer : {uint16_t{0x8769}, uint16_t{0x8825}})
      if (size_t p = entry_in(ifd0, pointer))
        if (size_t e = entry_in(get32(p + 8), tag)) return e;
    return 0;
  }
  // Absolute position of an entry's value bytes (inline or at its offset).
  size_t value_at(size_t entry, size_t size) const {
    return size <= 4 ? entry + 8 : tiff_ + get32(entry + 8);
  }
  void set_type(size_t entry, uint16_t type) {
    if (found(entry)) put(entry + 2, type, 2);
  }
  void set_count(size_t entry, uint32_t count) {
    if (found(entry)) put(entry + 4, count, 4);
  }
  void set32(size_t at, uint32_t value) { put(at, value, 4); }
  uint32_t get32(size_t at) const { return static_cast<uint32_t>(get(at, 4)); }
  void save(const std::string& path) const { write_bytes(path, bytes_); }

 private:
  static bool found(size_t entry) {
    if (entry == 0) ADD_FAILURE() << "EXIF entry to patch is missing";
    return entry != 0;
  }
  size_t entry_in(size_t ifd_offset, uint16_t tag) const {
    const size_t ifd = tiff_ + ifd_offset;
    if (ifd + 2 > bytes_.size()) return 0;
    const size_t count = get(ifd, 2);
    for (size_t i = 0; i < count; ++i) {
      const size_t e = ifd + 2 + 12 * i;
      if (e + 12 <= bytes_.size() && get(e, 2) == tag) return e;
    }
    return 0;
  }
  uint64_t get(size_t at, int n) const {
    uint64_t v = 0;
    for (int i = 0; i < n; ++i) {
      const uint64_t b = bytes_.at(at + static_cast<size_t>(i));
      v |= little_ ? b << (8 * i) : b << (8 * (n - 1 - i));
    }
    return v;
  }
  void put(size_t at, uint64_t v, int n) {
    for (int i = 0; i < n; ++i)
      bytes_.at(at + static_cast<size_t>(i)) =
          static_cast<uint8_t>(little_ ? v >> (8 * i) : v >> (8 * (n - 1 - i)));
  }

  std::vector<uint8_t> bytes_;
  size_t tiff_ = 0;
  bool little_ = false;
};

}  // namespace service_files
