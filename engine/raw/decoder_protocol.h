// What the engine and the raw decoder program say to each other over their
// socket: one request, one reply, pixels or preview bytes in a shared-memory
// file whose descriptor travels with the reply.
#pragma once

#include <cstdint>
#include <opencv2/core.hpp>
#include <optional>
#include <string>
#include <vector>

#include "context.h"
#include "io/thumbnail.h"

namespace brumelin::decoder {

// The program's descriptor for its end of the socket.
constexpr int kSocketFd = 3;
constexpr const char* kProgramName = "brumelin-raw-decoder";

enum class Operation : uint32_t { load = 1, preview = 2 };

struct Request {
  Operation operation = Operation::load;
  int32_t preview_scale = 1;
  char path[4096] = {};
};

enum class Payload : int32_t { none = 0, pixels = 1, bytes = 2 };

struct Reply {
  int32_t code = 0;  // load: BRUMELIN_OK or BRUMELIN_ERR; preview: EmbeddedPreview's codes
  char error[512] = {};
  float iso = 0, shutter = 0, aperture = 0, focal_length = 0;
  char make[64] = {};
  char model[64] = {};
  int32_t flip = 0;
  Payload payload = Payload::none;
  int32_t rows = 0, cols = 0, type = 0;  // of the pixels
  uint64_t size = 0;                     // bytes at the start of the shared area
  uint64_t capacity = 0;                 // of a new area, whose descriptor comes along
};

// The memory both processes see: one file kept and mapped on both sides,
// replaced by a larger one only when a reply outgrows it, so that pixels
// cross without a new file, a new mapping or fresh pages on every call.
class SharedArea {
 public:
  SharedArea() = default;
  SharedArea(const SharedArea&) = delete;
  SharedArea& operator=(const SharedArea&) = delete;
  ~SharedArea() { release(); }

  // The program's side: room for `size` bytes. When a new area has to be
  // made, `new_fd` becomes the descriptor to send (-1 if none could be);
  // else it is left as it was, so that several calls for one reply keep
  // the descriptor of the area the first one made. Null without room.
  uint8_t* writable(size_t size, int& new_fd);
  // The engine's side: maps an area the program sent (and owns the descriptor).
  bool adopt(int fd, size_t capacity);
  // The bytes of a reply of `size`, or null when they cannot be there.
  const uint8_t* readable(size_t size) const { return size <= capacity_ ? map_ : nullptr; }
  size_t capacity() const { return capacity_; }
  // Gives the pages back to the system, for both sides, keeping the area: a
  // whole sensor's picture need not stay in memory once it has been copied.
  void drop_contents();
  void release();

 private:
  void populate_for_reading() const;

  int fd_ = -1;
  uint8_t* map_ = nullptr;
  size_t capacity_ = 0;
};

// Both return false when the peer has gone or the message is not whole.
bool send_message(int socket, const void* message, size_t size, int shared_fd = -1);
// `shared_fd` receives the descriptor that came along, or -1.
bool receive_message(int socket, void* message, size_t size, int* shared_fd = nullptr);

// The reply to a request, worked out here (the program's side); `new_fd` as
// for SharedArea::writable.
Reply answer(const Request& request, SharedArea& area, int& new_fd);
// The reply turned back into what the in-process calls return.
std::string loaded_from(const Reply& reply, const SharedArea& area, LoadedImage& out);
EmbeddedPreview preview_from(const Reply& reply, const SharedArea& area);

}  // namespace brumelin::decoder
