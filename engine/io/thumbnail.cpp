// Thumbnails: raw files give their embedded preview untouched when it is JPEG,
// other images are decoded once and shrunk before encoding.
#include "io/thumbnail.h"

#include <libraw/libraw.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "brumelin.h"
#include "firewall.h"
#include "io/decoded_thumbnail.h"
#include "io/file_access.h"
#include "io/image_decode.h"
#include "io/jpeg_encoder.h"

namespace brumelin {

namespace {

// LibRaw objects are large; keep them off the stack, and release the memory
// thumbnail and the decoder on every way out.
struct ThumbDecoder {
  std::unique_ptr<LibRaw> proc = std::make_unique<LibRaw>(0);
  libraw_processed_image_t* thumb = nullptr;
  ~ThumbDecoder() {
    if (thumb) LibRaw::dcraw_clear_mem(thumb);
    proc->recycle();
  }
};

// The raw file mapped rather than read through a stream: finding the preview
// takes LibRaw hundreds of small seeks and reads, each a system call on a
// file stream and free on a mapping, and only the pages it touches are read.
// A file cut short while it is mapped ends the decoder program, as any fault
// inside LibRaw does, and the engine starts it again.
class MappedFile {
 public:
  explicit MappedFile(const std::string& path) {
    uint64_t size = 0;
    const int fd = open_regular_file(path, size);
    if (fd < 0) return;
    if (size > 0 && size <= SIZE_MAX) {
      void* map = mmap(nullptr, static_cast<size_t>(size), PROT_READ, MAP_PRIVATE, fd, 0);
      if (map != MAP_FAILED) {
        data_ = map;
        size_ = static_cast<size_t>(size);
      }
    }
    close(fd);
  }
  ~MappedFile() {
    if (data_) munmap(data_, size_);
  }
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  // LibRaw's buffer interface takes a writable pointer but only reads.
  void* data() const { return data_; }
  size_t size() const { return size_; }

 private:
  void* data_ = nullptr;
  size_t size_ = 0;
};

bool is_8bit_rgb_bitmap(const libraw_processed_image_t& t) {
  const size_t needed = size_t{t.width} * t.height * 3;
  return t.type == LIBRAW_IMAGE_BITMAP && t.colors == 3 && t.bits == 8 && t.width > 0 &&
         t.height > 0 && t.data_size >= needed;
}

// The preview as the camera stored it. LibRaw's in-memory copy prepends an
// EXIF header of its own to previews that lack one, with bytes it never
// initialises, so the unpacked original is what goes out.
std::vector<uint8_t> camera_jpeg_bytes(const LibRaw& proc) {
  const libraw_thumbnail_t& t = proc.imgdata.thumbnail;
  if (!t.thumb || t.tlength == 0) return {};
  const auto* bytes = reinterpret_cast<const uint8_t*>(t.thumb);
  return {bytes, bytes + t.tlength};
}

int32_t ordinary_thumbnail(const std::string& path, std::vector<uint8_t>& jpeg) {
  const cv::Mat bgr = decode_capped(path, cv::IMREAD_COLOR, kThumbnailLongEdge);
  if (bgr.empty()) return BRUMELIN_ERR;
  jpeg = encode_jpeg(bgr, kOrdinaryThumbnailQuality);
  return BRUMELIN_OK;
}

// JPEG previews as they are, bitmaps encoded at their own size.
int32_t preview_thumbnail(EmbeddedPreview preview, std::vector<uint8_t>& jpeg) {
  if (!preview.rgb.empty()) {
    cv::Mat bgr;
    cv::cvtColor(preview.rgb, bgr, cv::COLOR_RGB2BGR);
    jpeg = encode_jpeg(bgr, kBitmapThumbnailQuality);
  } else {
    jpeg = std::move(preview.jpeg);
  }
  return BRUMELIN_OK;
}

int32_t raw_thumbnail(const std::string& path, std::vector<uint8_t>& jpeg) {
  EmbeddedPreview preview = read_embedded_preview(path);
  if (preview.code != BRUMELIN_OK) return preview.code;
  return preview_thumbnail(std::move(preview), jpeg);
}

int32_t raw_thumbnail_or_decode(const std::string& path, int long_edge,
                                std::vector<uint8_t>& jpeg) {
  EmbeddedPreview preview = read_embedded_preview(path);
  if (preview.code == BRUMELIN_OK) return preview_thumbnail(std::move(preview), jpeg);
  if (!preview_missing_or_unusable(preview.code)) return preview.code;
  const cv::Mat bgr = decoded_raw_picture(path, long_edge);
  if (bgr.empty()) return BRUMELIN_ERR;
  jpeg = encode_jpeg(bgr, kDecodedThumbnailQuality);
  return BRUMELIN_OK;
}

// Hands a copy of the bytes to the caller in a block of the C heap.
int32_t hand_out(const std::vector<uint8_t>& jpeg, uint8_t** out_bytes, int32_t* out_size) {
  if (jpeg.empty() || jpeg.size() > INT32_MAX) return BRUMELIN_ERR_THUMBNAIL_UNUSABLE;
  *out_size = static_cast<int32_t>(jpeg.size());
  auto* block = static_cast<uint8_t*>(std::malloc(jpeg.size()));
  if (!block) return BRUMELIN_ERR_OUT_OF_MEMORY;
  std::memcpy(block, jpeg.data(), jpeg.size());
  *out_bytes = block;
  return BRUMELIN_OK;
}

}  // namespace

EmbeddedPreview read_embedded_preview_here(const std::string& path) {
  EmbeddedPreview out;
  const MappedFile file(path);  // only a regular file maps
  ThumbDecoder dec;             // recycled before the file is unmapped
  if (!file.data() || dec.proc->open_buffer(file.data(), file.size()) != LIBRAW_SUCCESS) {
    out.code = BRUMELIN_ERR;
  } else if (dec.proc->unpack_thumb() != LIBRAW_SUCCESS) {
    out.code = BRUMELIN_ERR_NO_THUMBNAIL;
  } else {
    int rc = 0;
    dec.thumb = dec.proc->dcraw_make_mem_thumb(&rc);
    const libraw_processed_image_t* t = dec.thumb;
    if (!t || rc != LIBRAW_SUCCESS) {
      out.code = BRUMELIN_ERR_THUMBNAIL_UNUSABLE;
    } else if (t->type == LIBRAW_IMAGE_JPEG) {
      out.jpeg = camera_jpeg_bytes(*dec.proc);
      if (out.jpeg.empty()) out.code = BRUMELIN_ERR_THUMBNAIL_UNUSABLE;
    } else if (is_8bit_rgb_bitmap(*t)) {
      out.rgb = cv::Mat(t->height, t->width, CV_8UC3, const_cast<uint8_t*>(t->data)).clone();
    } else {
      out.code = BRUMELIN_ERR_THUMBNAIL_UNUSABLE;  // 16-bit or grey bitmaps are not supported
    }
  }
  return out;
}

int32_t make_thumbnail(const std::string& path, std::vector<uint8_t>& jpeg) {
  return is_ordinary_image(path) ? ordinary_thumbnail(path, jpeg) : raw_thumbnail(path, jpeg);
}

int32_t make_thumbnail_or_decode(const std::string& path, int long_edge,
                                 std::vector<uint8_t>& jpeg) {
  const int edge = std::clamp(long_edge, kDecodedThumbnailMinEdge, kDecodedThumbnailMaxEdge);
  if (!is_ordinary_image(path)) return raw_thumbnail_or_decode(path, edge, jpeg);
  const cv::Mat bgr = decode_capped(path, cv::IMREAD_COLOR, edge);
  if (bgr.empty()) return BRUMELIN_ERR;
  jpeg = encode_jpeg(bgr, kDecodedThumbnailQuality);
  return BRUMELIN_OK;
}

}  // namespace brumelin

extern "C" int32_t brumelin_extract_thumbnail(const char* path, uint8_t** out_bytes,
                                              int32_t* out_size) {
  if (!path || !out_bytes || !out_size) return BRUMELIN_ERR;
  *out_bytes = nullptr;
  *out_size = 0;
  return brumelin::guarded(nullptr, [&]() -> int32_t {
    std::vector<uint8_t> jpeg;
    if (int32_t rc = brumelin::make_thumbnail(path, jpeg); rc != BRUMELIN_OK) return rc;
    return brumelin::hand_out(jpeg, out_bytes, out_size);
  });
}

extern "C" int32_t brumelin_thumbnail_or_decode(const char* path, int32_t long_edge,
                                                uint8_t** out_bytes, int32_t* out_size) {
  if (!path || !out_bytes || !out_size) return BRUMELIN_ERR;
  *out_bytes = nullptr;
  *out_size = 0;
  return brumelin::guarded(nullptr, [&]() -> int32_t {
    std::vector<uint8_t> jpeg;
    if (int32_t rc = brumelin::make_thumbnail_or_decode(path, long_edge, jpeg); rc != BRUMELIN_OK)
      return rc;
    return brumelin::hand_out(jpeg, out_bytes, out_size);
  });
}

extern "C" void brumelin_free_thumb(uint8_t* bytes) {
  brumelin::guarded_void([&] { std::free(bytes); });
}
