// An Olympus maker note ("OLYMPUS\0" and a byte-order mark, offsets counted
// from the note's own start) points with tag 0x2010 to its equipment
// directory, where tag 0x0203 is the lens's name. libexif reads the note's
// top directory only, so the two lookups are done here.
#include "io/maker_note_lens.h"

#include <libexif/exif-data.h>

#include <cstdint>
#include <cstring>

#include "io/exif_data_ptr.h"

namespace brumelin {

namespace {

constexpr uint16_t kEquipmentTag = 0x2010;
constexpr uint16_t kLensModelTag = 0x0203;
constexpr uint16_t kAscii = 2;
constexpr size_t kEntrySize = 12;

class NoteReader {
 public:
  NoteReader(const unsigned char* bytes, size_t size, bool little)
      : bytes_(bytes), size_(size), little_(little) {}

  bool has(size_t offset, size_t length) const {
    return offset <= size_ && length <= size_ - offset;
  }
  uint16_t u16(size_t at) const {
    return little_ ? uint16_t(bytes_[at] | bytes_[at + 1] << 8)
                   : uint16_t(bytes_[at] << 8 | bytes_[at + 1]);
  }
  uint32_t u32(size_t at) const {
    return little_ ? uint32_t(u16(at)) | uint32_t(u16(at + 2)) << 16
                   : uint32_t(u16(at)) << 16 | uint32_t(u16(at + 2));
  }

  // The offset of the entry with `tag` in the directory at `ifd`, or 0.
  size_t entry(size_t ifd, uint16_t tag) const {
    if (!has(ifd, 2)) return 0;
    const size_t count = u16(ifd);
    for (size_t i = 0; i < count; ++i) {
      const size_t at = ifd + 2 + i * kEntrySize;
      if (!has(at, kEntrySize)) return 0;
      if (u16(at) == tag) return at;
    }
    return 0;
  }

  std::string ascii(size_t at) const {
    if (u16(at + 2) != kAscii) return {};
    const size_t length = u32(at + 4);
    const size_t where = length <= 4 ? at + 8 : u32(at + 8);
    if (!has(where, length)) return {};
    const char* text = reinterpret_cast<const char*>(bytes_ + where);
    return std::string(text, strnlen(text, length));
  }

 private:
  const unsigned char* bytes_;
  size_t size_;
  bool little_;
};

}  // namespace

std::string olympus_lens_model(const unsigned char* note, size_t size) {
  constexpr size_t kHeader = 12;  // "OLYMPUS\0", "II" or "MM", version
  if (!note || size < kHeader || std::memcmp(note, "OLYMPUS\0", 8) != 0) return {};
  const bool little = note[8] == 'I' && note[9] == 'I';
  if (!little && !(note[8] == 'M' && note[9] == 'M')) return {};
  const NoteReader reader(note, size, little);
  const size_t equipment = reader.entry(kHeader, kEquipmentTag);
  if (!equipment) return {};
  const size_t lens = reader.entry(reader.u32(equipment + 8), kLensModelTag);
  return lens ? reader.ascii(lens) : std::string();
}

std::string maker_note_lens_model(const std::string& path) {
  const ExifDataPtr data(exif_data_new_from_file(path.c_str()));
  if (!data) return {};
  const ExifEntry* note = exif_content_get_entry(data->ifd[EXIF_IFD_EXIF], EXIF_TAG_MAKER_NOTE);
  return note ? olympus_lens_model(note->data, note->size) : std::string();
}

}  // namespace brumelin
