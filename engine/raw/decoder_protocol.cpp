/*
 * Carries decoded pictures from the decoder program to the engine: small fixed-size messages go
 * over a socket, the picture bytes through a memory file both processes map. In the program,
 * answer decodes, leaves the result in the SharedArea and fills a Reply that describes it. A
 * descriptor travels with the reply only when the area had to be replaced; the engine then adopts
 * it before loaded_from or preview_from copies the bytes out. The next answer writes over the same
 * area, so that copy must be finished before another request is sent.
 */
#include "raw/decoder_protocol.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "brumelin.h"
#include "raw/raw_decode.h"

namespace brumelin::decoder {

// A negative shared_fd sends the message alone. The kernel gives the receiver its own duplicate of
// a descriptor, so the sender's stays open and still belongs to its owner.
bool send_message(int socket, const void* message, size_t size, int shared_fd) {
  iovec part{const_cast<void*>(message), size};
  msghdr header{};
  header.msg_iov = &part;
  header.msg_iovlen = 1;
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
  if (shared_fd >= 0) {
    header.msg_control = control;
    header.msg_controllen = sizeof control;
    cmsghdr* descriptor = CMSG_FIRSTHDR(&header);
    descriptor->cmsg_level = SOL_SOCKET;
    descriptor->cmsg_type = SCM_RIGHTS;
    descriptor->cmsg_len = CMSG_LEN(sizeof(int));
    std::memcpy(CMSG_DATA(descriptor), &shared_fd, sizeof(int));
  }
  // A peer that died must not take this process with it through SIGPIPE.
  return sendmsg(socket, &header, MSG_NOSIGNAL) == static_cast<ssize_t>(size);
}

// False also covers a closed peer, where recvmsg returns 0. A descriptor handed out through
// shared_fd is the caller's to close or pass on.
bool receive_message(int socket, void* message, size_t size, int* shared_fd) {
  if (shared_fd) *shared_fd = -1;
  iovec part{message, size};
  msghdr header{};
  header.msg_iov = &part;
  header.msg_iovlen = 1;
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
  header.msg_control = control;
  header.msg_controllen = sizeof control;
  // Close-on-exec is set as the descriptor arrives, leaving no moment in which a process started
  // by another thread could inherit it.
  const ssize_t got = recvmsg(socket, &header, MSG_CMSG_CLOEXEC);
  for (cmsghdr* c = CMSG_FIRSTHDR(&header); c; c = CMSG_NXTHDR(&header, c)) {
    if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_RIGHTS) continue;
    int fd = -1;
    std::memcpy(&fd, CMSG_DATA(c), sizeof(int));
    if (shared_fd) {
      *shared_fd = fd;
    } else {
      // It is already open in this process, so a caller that did not ask for it would leave it
      // open for good.
      close(fd);
    }
  }
  // A longer message is cut to the buffer and would still give the expected count; only MSG_TRUNC
  // tells the two apart.
  return got == static_cast<ssize_t>(size) && !(header.msg_flags & MSG_TRUNC);
}

// Returns room for size bytes, or null. While the present area is large enough, new_fd is left
// untouched, so an area made earlier in the same answer is still announced. Otherwise the old area
// goes first, and with it the descriptor new_fd may have held, hence the reset.
uint8_t* SharedArea::writable(size_t size, int& new_fd) {
  if (size <= capacity_ && map_) return map_;
  release();
  new_fd = -1;
  // At least 1 MiB, so that small results seldom replace the area: after one of 300,000 bytes, one
  // of 900,000 still fits.
  const size_t capacity = std::max<size_t>(size, 1 << 20);
  fd_ = memfd_create("brumelin-decoded", MFD_CLOEXEC);
  if (fd_ < 0 || ftruncate(fd_, static_cast<off_t>(capacity)) != 0) {
    release();
    return nullptr;
  }
  void* map = mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0);
  if (map == MAP_FAILED) {
    release();
    return nullptr;
  }
  map_ = static_cast<uint8_t*>(map);
  capacity_ = capacity;
  // Lent, not given: the area keeps the descriptor and closes it in release.
  new_fd = fd_;
  return map_;
}

// Takes over fd even on failure, when release closes it. The capacity has to be the sender's,
// since the whole length is mapped, here for reading only.
bool SharedArea::adopt(int fd, size_t capacity) {
  release();
  fd_ = fd;
  void* map = mmap(nullptr, capacity, PROT_READ, MAP_SHARED, fd, 0);
  if (map == MAP_FAILED) {
    release();
    return false;
  }
  map_ = static_cast<uint8_t*>(map);
  capacity_ = capacity;
  // Works from map_ and capacity_, so both must be set by now.
  populate_for_reading();
  return true;
}

// Every byte of a reply is read: populating maps the area's pages instead
// of a fault for each of them, in slices on every thread, since mapping a
// whole sensor's picture (192 MB) takes one thread about 0.02 s.
// An older kernel without MADV_POPULATE_READ faults them in as they are read.
void SharedArea::populate_for_reading() const {
  constexpr size_t kSlice = size_t{8} << 20;
  // Rounded up so the tail gets a slice too: 20 MiB makes three, the last of 4 MiB.
  const int slices = static_cast<int>((capacity_ + kSlice - 1) / kSlice);
  cv::parallel_for_(cv::Range(0, slices), [&](const cv::Range& range) {
    for (int i = range.start; i < range.end; ++i) {
      const size_t at = static_cast<size_t>(i) * kSlice;
      madvise(map_ + at, std::min(kSlice, capacity_ - at), MADV_POPULATE_READ);
    }
  });
}

// Frees the pages but keeps the file's length, so both processes' mappings stay valid and the area
// can be filled again without a new descriptor. Until then it reads as zeros.
void SharedArea::drop_contents() {
  if (fd_ >= 0 && capacity_ > 0)
    fallocate(fd_, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(capacity_));
}

// munmap needs the old capacity, so the fields are cleared last; cleared, they make a second call
// do nothing.
void SharedArea::release() {
  if (map_) munmap(map_, capacity_);
  if (fd_ >= 0) close(fd_);
  map_ = nullptr;
  fd_ = -1;
  capacity_ = 0;
}

namespace {

void put_text(char* field, size_t capacity, const std::string& text) {
  std::snprintf(field, capacity, "%s", text.c_str());
}

// Puts the bytes into the area and says so in the reply; false without room.
bool share(const void* data, size_t size, Payload payload, Reply& reply, SharedArea& area,
           int& new_fd) {
  uint8_t* room = area.writable(size, new_fd);
  if (!room) return false;
  std::memcpy(room, data, size);
  reply.payload = payload;
  reply.size = size;
  reply.capacity = area.capacity();
  return true;
}

bool share_mat(const cv::Mat& mat, Reply& reply, SharedArea& area, int& new_fd) {
  // The receiver expects rows without gaps, so a matrix with padding between rows is packed first.
  const cv::Mat whole = mat.isContinuous() ? mat : mat.clone();
  reply.rows = whole.rows;
  reply.cols = whole.cols;
  reply.type = whole.type();
  return share(whole.data, whole.total() * whole.elemSize(), Payload::pixels, reply, area, new_fd);
}

Reply answer_load(const Request& request, SharedArea& area, int& new_fd) {
  Reply reply;
  LoadedImage image;
  // The decode shrinks straight into the shared area, so the pixels need no
  // copy of their own on this side.
  uint8_t* room = nullptr;
  const PixelRoom in_area = [&](cv::Size size) {
    // Four 16-bit channels are 8 bytes a pixel: 6000 x 4000 takes 192,000,000 bytes.
    room = area.writable(size.area() * 4 * sizeof(uint16_t), new_fd);
    return room ? cv::Mat(size, CV_16UC4, room) : cv::Mat();
  };
  if (std::string error = decode_raw_here(request.path, request.preview_scale, image, in_area);
      !error.empty()) {
    reply.code = BRUMELIN_ERR;
    put_text(reply.error, sizeof reply.error, error);
    return reply;
  }
  reply.iso = image.iso;
  reply.shutter = image.shutter;
  reply.aperture = image.aperture;
  reply.focal_length = image.focal_length;
  std::memcpy(reply.make, image.make, sizeof reply.make);
  std::memcpy(reply.model, image.model, sizeof reply.model);
  reply.flip = image.flip;
  // The pixels count as delivered only if they still lie at the start of the area; a picture that
  // ended up in other memory is copied in by share_mat.
  if (room && image.pixels.data == room) {
    reply.rows = image.pixels.rows;
    reply.cols = image.pixels.cols;
    reply.type = image.pixels.type();
    reply.payload = Payload::pixels;
    reply.size = image.pixels.total() * image.pixels.elemSize();
    reply.capacity = area.capacity();
  } else if (!share_mat(image.pixels, reply, area, new_fd)) {
    reply.code = BRUMELIN_ERR;
    put_text(reply.error, sizeof reply.error, "LibRaw decoder: no shared memory for the pixels");
  }
  return reply;
}

Reply answer_preview(const Request& request, SharedArea& area, int& new_fd) {
  Reply reply;
  const EmbeddedPreview preview = read_embedded_preview_here(request.path);
  reply.code = preview.code;
  if (preview.code != BRUMELIN_OK) return reply;
  // An empty rgb means the preview is still JPEG data, which is passed on undecoded.
  const bool shared = preview.rgb.empty() ? share(preview.jpeg.data(), preview.jpeg.size(),
                                                  Payload::bytes, reply, area, new_fd)
                                          : share_mat(preview.rgb, reply, area, new_fd);
  if (!shared) reply.code = BRUMELIN_ERR_THUMBNAIL_UNUSABLE;
  return reply;
}

std::optional<cv::Mat> mat_from(const Reply& reply, const SharedArea& area) {
  if (reply.payload != Payload::pixels || reply.rows <= 0 || reply.cols <= 0) return std::nullopt;
  cv::Mat mat(reply.rows, reply.cols, reply.type);
  const uint8_t* bytes = area.readable(reply.size);
  // The copy below reads rows * row_bytes bytes, so the stated size must match the dimensions and
  // type exactly.
  if (mat.total() * mat.elemSize() != reply.size || !bytes) return std::nullopt;
  // In bands on every thread: a whole sensor's picture is 192 MB at 24
  // megapixels, more than one core copies quickly.
  const size_t row_bytes = mat.cols * mat.elemSize();
  cv::parallel_for_(cv::Range(0, mat.rows), [&](const cv::Range& rows) {
    std::memcpy(mat.ptr(rows.start), bytes + rows.start * row_bytes,
                (rows.end - rows.start) * row_bytes);
  });
  return mat;
}

}  // namespace

Reply answer(const Request& request, SharedArea& area, int& new_fd) {
  // Stays -1 when the area is reused, which tells the engine to keep its present mapping.
  new_fd = -1;
  return request.operation == Operation::load ? answer_load(request, area, new_fd)
                                              : answer_preview(request, area, new_fd);
}

// Returns an empty string on success. out is assigned only at the end, so a failure leaves the
// caller's image as it was.
std::string loaded_from(const Reply& reply, const SharedArea& area, LoadedImage& out) {
  if (reply.code != BRUMELIN_OK)
    return reply.error[0] ? std::string(reply.error) : "LibRaw decoder failed";
  std::optional<cv::Mat> pixels = mat_from(reply, area);
  if (!pixels) return "LibRaw decoder: the pixels did not arrive";
  LoadedImage loaded;
  loaded.pixels = std::move(*pixels);
  loaded.width = loaded.pixels.cols;
  loaded.height = loaded.pixels.rows;
  loaded.iso = reply.iso;
  loaded.shutter = reply.shutter;
  loaded.aperture = reply.aperture;
  loaded.focal_length = reply.focal_length;
  std::memcpy(loaded.make, reply.make, sizeof loaded.make);
  std::memcpy(loaded.model, reply.model, sizeof loaded.model);
  loaded.make[sizeof loaded.make - 1] = loaded.model[sizeof loaded.model - 1] = '\0';
  loaded.flip = reply.flip;
  out = std::move(loaded);
  return {};
}

EmbeddedPreview preview_from(const Reply& reply, const SharedArea& area) {
  EmbeddedPreview preview;
  preview.code = reply.code;
  if (reply.code != BRUMELIN_OK) return preview;
  if (reply.payload == Payload::bytes) {
    if (const uint8_t* bytes = area.readable(reply.size))
      preview.jpeg.assign(bytes, bytes + reply.size);
  } else if (std::optional<cv::Mat> rgb = mat_from(reply, area)) {
    preview.rgb = std::move(*rgb);
  }
  // A success code thus always comes with a picture, even if the bytes could not be read.
  if (preview.jpeg.empty() && preview.rgb.empty()) preview.code = BRUMELIN_ERR_THUMBNAIL_UNUSABLE;
  return preview;
}

}  // namespace brumelin::decoder
