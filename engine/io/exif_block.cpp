// Carrying a source photo's EXIF into an exported JPEG: libexif reads JPEGs;
// for TIFF-structured raws we walk the directories ourselves, because
// libexif's loader knows no raws and stops reading a TIFF after 64 KiB.
#include "io/exif_block.h"

#include <libexif/exif-utils.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>

#include "io/exif_containers.h"
#include "io/file_access.h"

namespace brumelin {

namespace {

// ---- reading a TIFF structure ---------------------------------------------------

// Where the bytes of a TIFF structure come from.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // `size` (> 0) bytes at `offset` in one piece, valid as long as the
  // source; null when they are not all there.
  virtual const uint8_t* at(uint64_t offset, uint64_t size) = 0;
};

class MemoryBytes final : public ByteSource {
 public:
  explicit MemoryBytes(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}
  const uint8_t* at(uint64_t offset, uint64_t size) override {
    const bool inside = size > 0 && offset <= bytes_.size() && size <= bytes_.size() - offset;
    return inside ? bytes_.data() + offset : nullptr;
  }

 private:
  const std::vector<uint8_t>& bytes_;
};

// A file read where it is asked for, in blocks: a raw's directories are a
// few kilobytes of a file of tens of megabytes. Reading rather than mapping
// it: a mapped file cut short by another program would end this process.
class FileBytes final : public ByteSource {
 public:
  explicit FileBytes(const std::string& path) : fd_(open_regular_file(path, size_)) {}
  ~FileBytes() override {
    if (fd_ >= 0) close(fd_);
  }
  FileBytes(const FileBytes&) = delete;
  FileBytes& operator=(const FileBytes&) = delete;

  const uint8_t* at(uint64_t offset, uint64_t size) override {
    if (size == 0 || offset > size_ || size > size_ - offset) return nullptr;
    const uint64_t block = offset / kBlock;
    if ((offset + size - 1) / kBlock != block) {
      // A value across blocks is read in one piece of its own.
      std::vector<uint8_t>& piece = pieces_.emplace_back(size);
      return read_exactly(offset, piece) ? piece.data() : nullptr;
    }
    auto [it, fresh] = blocks_.try_emplace(block);
    if (fresh) {
      it->second.resize(std::min<uint64_t>(kBlock, size_ - block * kBlock));
      if (!read_exactly(block * kBlock, it->second)) it->second.clear();
    }
    const std::vector<uint8_t>& bytes = it->second;
    return offset - block * kBlock + size <= bytes.size() ? bytes.data() + (offset - block * kBlock)
                                                          : nullptr;
  }

 private:
  static constexpr uint64_t kBlock = 64 * 1024;

  bool read_exactly(uint64_t offset, std::vector<uint8_t>& into) const {
    size_t done = 0;
    while (done < into.size()) {
      const ssize_t got =
          pread(fd_, into.data() + done, into.size() - done, static_cast<off_t>(offset + done));
      if (got <= 0) return false;
      done += static_cast<size_t>(got);
    }
    return true;
  }

  uint64_t size_ = 0;  // before fd_: opening the file sets it
  int fd_ = -1;
  std::map<uint64_t, std::vector<uint8_t>> blocks_;
  std::deque<std::vector<uint8_t>> pieces_;
};

struct Tiff {
  ByteSource& bytes;
  ExifByteOrder order;

  bool has(uint64_t offset, uint64_t size) const { return bytes.at(offset, size) != nullptr; }
  // Only where has() said yes.
  uint16_t u16(uint64_t at) const { return exif_get_short(bytes.at(at, 2), order); }
  uint32_t u32(uint64_t at) const { return exif_get_long(bytes.at(at, 4), order); }
};

// "II" or "MM", then 42, or the variants of Panasonic ("U") and Olympus ("RO", "RS").
bool read_tiff_header(ByteSource& source, ExifByteOrder& order) {
  const uint8_t* bytes = source.at(0, 8);
  if (!bytes) return false;
  if (bytes[0] == 'I' && bytes[1] == 'I')
    order = EXIF_BYTE_ORDER_INTEL;
  else if (bytes[0] == 'M' && bytes[1] == 'M')
    order = EXIF_BYTE_ORDER_MOTOROLA;
  else
    return false;
  const uint16_t magic = exif_get_short(bytes + 2, order);
  return magic == 42 || magic == 0x55 || magic == 0x4f52 || magic == 0x5352;
}

struct Field {
  ExifTag tag;
  ExifFormat format;
  uint32_t count;
  const uint8_t* data;
  size_t size;
};

struct Directory {
  std::vector<Field> fields;
  std::map<uint16_t, uint32_t> links;  // sub-directory pointers by tag
};

bool is_link(uint16_t tag) {
  return tag == EXIF_TAG_EXIF_IFD_POINTER || tag == EXIF_TAG_GPS_INFO_IFD_POINTER ||
         tag == EXIF_TAG_INTEROPERABILITY_IFD_POINTER;
}

// The well-formed fields of the directory at `offset`; a field whose value
// lies outside the file, or of a type libexif does not know, is left out.
Directory read_directory(const Tiff& tiff, uint32_t offset) {
  Directory dir;
  if (!tiff.has(offset, 2)) return dir;
  const uint16_t count = tiff.u16(offset);
  for (uint32_t i = 0; i < count; ++i) {
    const uint64_t at = uint64_t{offset} + 2 + 12 * uint64_t{i};
    if (!tiff.has(at, 12)) break;
    const uint16_t tag = tiff.u16(at);
    if (is_link(tag)) {
      dir.links[tag] = tiff.u32(at + 8);
      continue;
    }
    // A type outside the twelve TIFF types is no value of the enum: check before the cast.
    const uint16_t type = tiff.u16(at + 2);
    if (type < EXIF_FORMAT_BYTE || type > EXIF_FORMAT_DOUBLE) continue;
    const auto format = static_cast<ExifFormat>(type);
    const uint32_t components = tiff.u32(at + 4);
    const uint64_t size = uint64_t{exif_format_get_size(format)} * components;
    if (size == 0) continue;
    const uint64_t value_at = size <= 4 ? at + 8 : tiff.u32(at + 8);
    if (!tiff.has(value_at, size)) continue;
    dir.fields.push_back({static_cast<ExifTag>(tag), format, components,
                          tiff.bytes.at(value_at, size), static_cast<size_t>(size)});
  }
  return dir;
}

// ---- what belongs in a JPEG -------------------------------------------------------

// IFD 0 of a raw describes its own image structure (strips, tiles, sub-IFDs,
// DNG colour data); only the tags about the photograph carry over.
bool belongs_in_ifd0(ExifTag tag) {
  switch (tag) {
    case EXIF_TAG_IMAGE_DESCRIPTION:
    case EXIF_TAG_MAKE:
    case EXIF_TAG_MODEL:
    case EXIF_TAG_ORIENTATION:
    case EXIF_TAG_SOFTWARE:
    case EXIF_TAG_DATE_TIME:
    case EXIF_TAG_ARTIST:
    case EXIF_TAG_COPYRIGHT:
      return true;
    default:
      return false;
  }
}

// A maker note holds offsets into the raw file it came from, which mean
// nothing once the note is moved, and can be larger than a whole APP1.
bool belongs_in_subdirectory(ExifTag tag, ExifIfd ifd) {
  return tag != EXIF_TAG_MAKER_NOTE && exif_tag_get_name_in_ifd(tag, ifd) != nullptr;
}

// Copies the value bytes unchanged: the data keeps the file's byte order.
bool add_field(ExifContent* content, const Field& field) {
  ExifEntry* entry = exif_entry_new();
  if (!entry) return false;
  entry->data = static_cast<unsigned char*>(std::malloc(field.size));
  const bool ok = entry->data != nullptr;
  if (ok) {
    std::memcpy(entry->data, field.data, field.size);
    entry->size = static_cast<unsigned int>(field.size);
    entry->tag = field.tag;
    entry->format = field.format;
    entry->components = field.count;
    exif_content_add_entry(content, entry);
  }
  exif_entry_unref(entry);
  return ok;
}

template <class Keep>
size_t copy_fields(ExifData* data, ExifIfd ifd, const Directory& dir, Keep&& keep) {
  size_t copied = 0;
  for (const Field& field : dir.fields)
    if (keep(field.tag) && !exif_content_get_entry(data->ifd[ifd], field.tag) &&
        add_field(data->ifd[ifd], field))
      ++copied;
  return copied;
}

// The directory a link of `parent` points to; empty without the link.
Directory linked_directory(const Tiff& tiff, const Directory& parent, ExifTag link) {
  const auto it = parent.links.find(link);
  return it == parent.links.end() ? Directory{} : read_directory(tiff, it->second);
}

// The four directories EXIF is made of, wherever they were found.
struct Directories {
  Directory ifd0, exif, gps, interoperability;
};

Directories directories_of(const Tiff& tiff) {
  Directories d;
  d.ifd0 = read_directory(tiff, tiff.u32(4));
  d.exif = linked_directory(tiff, d.ifd0, EXIF_TAG_EXIF_IFD_POINTER);
  d.gps = linked_directory(tiff, d.ifd0, EXIF_TAG_GPS_INFO_IFD_POINTER);
  d.interoperability = linked_directory(tiff, d.exif, EXIF_TAG_INTEROPERABILITY_IFD_POINTER);
  return d;
}

// The tags of the directories as libexif data; null when none of them
// belongs. The sources of the fields must still be there.
ExifDataPtr exif_of_directories(ExifByteOrder order, const Directories& d) {
  ExifDataPtr data(exif_data_new());
  if (!data) return nullptr;
  exif_data_set_byte_order(data.get(), order);
  size_t copied = copy_fields(data.get(), EXIF_IFD_0, d.ifd0, belongs_in_ifd0);
  const std::pair<ExifIfd, const Directory*> subdirectories[] = {
      {EXIF_IFD_EXIF, &d.exif},
      {EXIF_IFD_GPS, &d.gps},
      {EXIF_IFD_INTEROPERABILITY, &d.interoperability}};
  for (const auto& subdirectory : subdirectories) {
    const ExifIfd ifd = subdirectory.first;  // clang captures no structured binding
    copied += copy_fields(data.get(), ifd, *subdirectory.second,
                          [ifd](ExifTag tag) { return belongs_in_subdirectory(tag, ifd); });
  }
  return copied == 0 ? nullptr : std::move(data);
}

std::vector<uint8_t> serialise(ExifData* data) {
  unsigned char* raw = nullptr;
  unsigned int size = 0;
  exif_data_save_data(data, &raw, &size);
  std::vector<uint8_t> out;
  if (raw && size > 0) out.assign(raw, raw + size);
  std::free(raw);  // libexif's default allocator is the C heap
  return out;
}

// Both decoders hand over pixels already turned by the file's orientation;
// a copied orientation would make viewers turn the picture a second time.
void mark_upright(ExifData* data) {
  ExifEntry* entry = exif_content_get_entry(data->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION);
  if (entry && entry->format == EXIF_FORMAT_SHORT && entry->components >= 1 && entry->data)
    exif_set_short(entry->data, exif_data_get_byte_order(data), 1);
}

// The source's tag described the camera's file; the export's pixels are in
// the space they were written in, whatever the source said or left out.
void mark_colour_space(ExifData* data, uint16_t colour_space) {
  ExifContent* exif = data->ifd[EXIF_IFD_EXIF];
  ExifEntry* entry = exif_content_get_entry(exif, EXIF_TAG_COLOR_SPACE);
  if (!entry) {
    entry = exif_entry_new();
    if (!entry) return;
    exif_content_add_entry(exif, entry);
    exif_entry_initialize(entry, EXIF_TAG_COLOR_SPACE);
    exif_entry_unref(entry);
  }
  if (entry->format == EXIF_FORMAT_SHORT && entry->components >= 1 && entry->data)
    exif_set_short(entry->data, exif_data_get_byte_order(data), colour_space);
}

void set_number(ExifData* data, ExifIfd ifd, ExifTag tag, uint32_t value) {
  ExifEntry* entry = exif_content_get_entry(data->ifd[ifd], tag);
  if (!entry || !entry->data || entry->components < 1) return;
  const ExifByteOrder order = exif_data_get_byte_order(data);
  if (entry->format == EXIF_FORMAT_LONG)
    exif_set_long(entry->data, order, value);
  else if (entry->format == EXIF_FORMAT_SHORT)
    exif_set_short(entry->data, order, static_cast<ExifShort>(value));
}

// A raw's directories describe sensor data; a JPEG's EXIF must also name its
// compressed picture: components, pixel size, chroma siting, resolution, and
// the colour space, sRGB, in which the raw decoder delivered it.
void complete_for_jpeg(ExifData* data, int width, int height) {
  exif_data_set_data_type(data, EXIF_DATA_TYPE_COMPRESSED);
  exif_data_fix(data);
  set_number(data, EXIF_IFD_EXIF, EXIF_TAG_COLOR_SPACE, 1);
  set_number(data, EXIF_IFD_EXIF, EXIF_TAG_PIXEL_X_DIMENSION, static_cast<uint32_t>(width));
  set_number(data, EXIF_IFD_EXIF, EXIF_TAG_PIXEL_Y_DIMENSION, static_cast<uint32_t>(height));
}

}  // namespace

namespace {

// Panasonic's raws keep the ISO speed in IFD 0 under a tag of their own
// (0x17) and leave it out of the Exif directory.
void move_panasonic_iso(const Tiff& tiff, Directories& d) {
  constexpr uint16_t kPanasonicIso = 0x17;
  if (!tiff.has(2, 2) || tiff.u16(2) != 0x55) return;
  for (const Field& field : d.exif.fields)
    if (field.tag == EXIF_TAG_ISO_SPEED_RATINGS) return;
  for (const Field& field : d.ifd0.fields)
    if (field.tag == kPanasonicIso && field.format == EXIF_FORMAT_SHORT) {
      Field iso = field;
      iso.tag = EXIF_TAG_ISO_SPEED_RATINGS;
      d.exif.fields.push_back(iso);
      return;
    }
}

ExifDataPtr tags_of_tiff(ByteSource& file) {
  ExifByteOrder order;
  if (!read_tiff_header(file, order)) return nullptr;
  const Tiff tiff{file, order};
  Directories d = directories_of(tiff);
  move_panasonic_iso(tiff, d);
  return exif_of_directories(order, d);
}

// Each box is a TIFF structure of its own whose first directory is the one
// the box stands for; they share the byte order of CMT1.
ExifDataPtr tags_of_cr3(const Cr3ExifBoxes& boxes) {
  MemoryBytes ifd0_bytes(boxes.ifd0), exif_bytes(boxes.exif), gps_bytes(boxes.gps);
  ExifByteOrder order;
  if (!read_tiff_header(ifd0_bytes, order) && !read_tiff_header(exif_bytes, order)) return nullptr;
  Directories d;
  const auto first_directory = [order](ByteSource& bytes) {
    ExifByteOrder own;
    if (!read_tiff_header(bytes, own) || own != order) return Directory{};
    const Tiff tiff{bytes, order};
    return read_directory(tiff, tiff.u32(4));
  };
  d.ifd0 = first_directory(ifd0_bytes);
  d.exif = first_directory(exif_bytes);
  d.gps = first_directory(gps_bytes);
  const Tiff exif_tiff{exif_bytes, order};
  if (!d.exif.fields.empty())
    d.interoperability = linked_directory(exif_tiff, d.exif, EXIF_TAG_INTEROPERABILITY_IFD_POINTER);
  return exif_of_directories(order, d);
}

std::vector<uint8_t> first_bytes(ByteSource& file) {
  for (const uint64_t count : {uint64_t{kContainerSniffBytes}, uint64_t{8}})
    if (const uint8_t* bytes = file.at(0, count)) return {bytes, bytes + count};
  return {};
}

ExifDataPtr tags_of_embedded_tiff(const std::vector<uint8_t>& tiff) {
  if (tiff.empty()) return nullptr;
  MemoryBytes bytes(tiff);
  return tags_of_tiff(bytes);
}

}  // namespace

ExifDataPtr exif_from_tiff(const std::vector<uint8_t>& file, int width, int height) {
  MemoryBytes bytes(file);
  ExifDataPtr data = tags_of_tiff(bytes);
  if (data) complete_for_jpeg(data.get(), width, height);
  return data;
}

FoundExif find_exif(const std::string& path) {
  // Reading a FIFO would wait for a writer, and a folder has nothing to say.
  if (is_other_than_regular_file(path)) return {};
  FileBytes file(path);
  ExifByteOrder order;
  if (read_tiff_header(file, order)) return {tags_of_tiff(file), true};
  switch (container_kind_of(first_bytes(file))) {
    case ContainerKind::png:
      return {tags_of_embedded_tiff(png_exif_tiff(path)), true};
    case ContainerKind::webp:
      return {tags_of_embedded_tiff(webp_exif_tiff(path)), true};
    case ContainerKind::cr3: {
      const std::optional<Cr3ExifBoxes> boxes = cr3_exif_boxes(path);
      return {boxes ? tags_of_cr3(*boxes) : nullptr, true};
    }
    case ContainerKind::other:
      break;
  }
  // JPEG, and the JPEG preview a RAF holds, which libexif's loader finds.
  return {ExifDataPtr(exif_data_new_from_file(path.c_str())), false};
}

ExifDataPtr read_source_exif(const std::string& path, int width, int height) {
  FoundExif found = find_exif(path);
  if (found.data && found.from_directories) complete_for_jpeg(found.data.get(), width, height);
  return std::move(found.data);
}

std::vector<uint8_t> serialise_for_app1(ExifData* data) {
  std::vector<uint8_t> block = serialise(data);
  if (block.size() > kMaxApp1Payload && data->data) {
    // A large embedded preview is what usually overflows the segment; the
    // tags matter more than a thumbnail of the unedited picture.
    std::free(data->data);
    data->data = nullptr;
    data->size = 0;
    block = serialise(data);
  }
  if (block.size() > kMaxApp1Payload) return {};
  return block;
}

std::vector<uint8_t> exif_block_of(const std::string& source_path, int width, int height,
                                   uint16_t colour_space) {
  ExifDataPtr data = read_source_exif(source_path, width, height);
  if (!data) return {};
  mark_upright(data.get());
  mark_colour_space(data.get(), colour_space);
  return serialise_for_app1(data.get());
}

}  // namespace brumelin
