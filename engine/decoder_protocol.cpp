/*
 * Carries raw decodes and embedded previews between two processes: a fixed-size struct goes over
 * the socket, and the bulky pixels or JPEG bytes go in a memory file whose descriptor rides along.
 * On the decoding side answer() does the work, fills a Reply and shares the data; on the other
 * side loaded_from() and preview_from() check that Reply and copy the data out. The structs are
 * sent as raw memory, so both programs must be built with the same layout. None of the functions
 * that take a shared descriptor closes it; that stays with the caller.
 */
#include "decoder_protocol.h"

#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "loader.h"

namespace brumelin::decoder {

// A negative shared_fd sends the message without control data. The receiver gets its own duplicate
// of the descriptor, so the sender still has to close this one.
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

// The descriptor is handed over before the message is judged, so the caller may have one to close
// even when the result is false.
bool receive_message(int socket, void* message, size_t size, int* shared_fd) {
  if (shared_fd) *shared_fd = -1;
  iovec part{message, size};
  msghdr header{};
  header.msg_iov = &part;
  header.msg_iovlen = 1;
  // Zeroed because the loop below also runs after a failed recvmsg: an all-zero header is not
  // SCM_RIGHTS and is passed over.
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
  header.msg_control = control;
  header.msg_controllen = sizeof control;
  // Close-on-exec is set as the descriptor arrives, so a program started from another thread
  // cannot inherit it.
  const ssize_t got = recvmsg(socket, &header, MSG_CMSG_CLOEXEC);
  for (cmsghdr* c = CMSG_FIRSTHDR(&header); c; c = CMSG_NXTHDR(&header, c)) {
    if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_RIGHTS) continue;
    int fd = -1;
    std::memcpy(&fd, CMSG_DATA(c), sizeof(int));
    if (shared_fd) {
      *shared_fd = fd;
    } else {
      close(fd);
    }
  }
  // On a socket that keeps message boundaries, an overlong message also yields exactly size bytes;
  // only MSG_TRUNC tells it from a whole one.
  return got == static_cast<ssize_t>(size) && !(header.msg_flags & MSG_TRUNC);
}

// The caller owns the returned descriptor. Zero bytes give -1, since mmap refuses an empty length.
int share_bytes(const void* data, size_t size) {
  const int fd = memfd_create("brumelin-decoded", MFD_CLOEXEC);
  if (fd < 0) return -1;
  // A new memory file has no length, and writing to mapped pages beyond its end would raise
  // SIGBUS.
  if (ftruncate(fd, static_cast<off_t>(size)) != 0) {
    close(fd);
    return -1;
  }
  void* map = mmap(nullptr, size, PROT_WRITE, MAP_SHARED, fd, 0);
  if (map == MAP_FAILED) {
    close(fd);
    return -1;
  }
  std::memcpy(map, data, size);
  munmap(map, size);
  return fd;
}

bool copy_from_shared(int fd, void* destination, size_t size) {
  if (fd < 0) return false;
  // An empty mapping is an error to mmap, so nothing to copy has to succeed here.
  if (size == 0) return true;
  void* map = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  if (map == MAP_FAILED) return false;
  std::memcpy(destination, map, size);
  munmap(map, size);
  return true;
}

namespace {

void put_text(char* field, size_t capacity, const std::string& text) {
  std::snprintf(field, capacity, "%s", text.c_str());
}

int share_mat(const cv::Mat& mat, Reply& reply) {
  // The receiver rebuilds the picture from rows, cols and type with no row step, so a view with
  // gaps between its rows is packed by clone first. A 3000 by 2000 picture of 16-bit RGBA then
  // takes 6,000,000 * 8 = 48,000,000 bytes.
  const cv::Mat whole = mat.isContinuous() ? mat : mat.clone();
  reply.rows = whole.rows;
  reply.cols = whole.cols;
  reply.type = whole.type();
  reply.size = whole.total() * whole.elemSize();
  reply.payload = Payload::pixels;
  return share_bytes(whole.data, reply.size);
}

Reply answer_load(const Request& request, int& shared_fd) {
  Reply reply;
  LoadedImage image;
  // An empty string means the decode succeeded; otherwise the text goes back with code -1 and no
  // descriptor.
  if (std::string error = decode_raw_here(request.path, request.preview_scale, image); !error.empty()) {
    reply.code = -1;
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
  shared_fd = share_mat(image.pixels, reply);
  if (shared_fd < 0) {
    reply.code = -1;
    put_text(reply.error, sizeof reply.error, "LibRaw decoder: no shared memory for the pixels");
  }
  return reply;
}

Reply answer_preview(const Request& request, int& shared_fd) {
  Reply reply;
  const EmbeddedPreview preview = read_embedded_preview_here(request.path);
  reply.code = preview.code;
  if (preview.code != 0) return reply;
  if (!preview.rgb.empty()) {
    shared_fd = share_mat(preview.rgb, reply);
  } else {
    reply.payload = Payload::bytes;
    reply.size = preview.jpeg.size();
    shared_fd = share_bytes(preview.jpeg.data(), preview.jpeg.size());
  }
  // An empty JPEG ends here too, because share_bytes gives -1 for it.
  if (shared_fd < 0) reply.code = -3;
  return reply;
}

std::optional<cv::Mat> mat_from(const Reply& reply, int shared_fd) {
  if (reply.payload != Payload::pixels || reply.rows <= 0 || reply.cols <= 0) return std::nullopt;
  cv::Mat mat(reply.rows, reply.cols, reply.type);
  // The announced size must equal what rows, cols and type come to, so the copy fills the new
  // matrix exactly.
  if (mat.total() * mat.elemSize() != reply.size || !copy_from_shared(shared_fd, mat.data, reply.size))
    return std::nullopt;
  return mat;
}

}  // namespace

Reply answer(const Request& request, int& shared_fd) {
  // Set first, since a reply that reports a failure returns without touching it.
  shared_fd = -1;
  return request.operation == Operation::load ? answer_load(request, shared_fd)
                                              : answer_preview(request, shared_fd);
}

// Returns an empty string on success. The result is built aside and moved into out at the end, so
// a failure leaves out as it was.
std::string loaded_from(const Reply& reply, int shared_fd, LoadedImage& out) {
  if (reply.code != 0) return reply.error[0] ? std::string(reply.error) : "LibRaw decoder failed";
  std::optional<cv::Mat> pixels = mat_from(reply, shared_fd);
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
  // The fields are copied as raw bytes, so a text that fills all 64 would otherwise have no end.
  loaded.make[sizeof loaded.make - 1] = loaded.model[sizeof loaded.model - 1] = '\0';
  loaded.flip = reply.flip;
  out = std::move(loaded);
  return {};
}

EmbeddedPreview preview_from(const Reply& reply, int shared_fd) {
  EmbeddedPreview preview;
  preview.code = reply.code;
  if (reply.code != 0) return preview;
  if (reply.payload == Payload::bytes) {
    std::vector<uint8_t> bytes(reply.size);
    if (copy_from_shared(shared_fd, bytes.data(), bytes.size())) preview.jpeg = std::move(bytes);
  } else if (std::optional<cv::Mat> rgb = mat_from(reply, shared_fd)) {
    preview.rgb = std::move(*rgb);
  }
  // A failed copy is not reported where it happens; it leaves both pictures empty and becomes -3
  // here.
  if (preview.jpeg.empty() && preview.rgb.empty()) preview.code = -3;
  return preview;
}

}  // namespace brumelin::decoder
