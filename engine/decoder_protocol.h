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
#include "thumbnail.h"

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
  int32_t code = 0;  // load: 0 or -1; preview: EmbeddedPreview's codes
  char error[512] = {};
  float iso = 0, shutter = 0, aperture = 0, focal_length = 0;
  char make[64] = {};
  char model[64] = {};
  int32_t flip = 0;
  Payload payload = Payload::none;
  int32_t rows = 0, cols = 0, type = 0;  // of the pixels
  uint64_t size = 0;                     // bytes in the shared file
};

// Both return false when the peer has gone or the message is not whole.
bool send_message(int socket, const void* message, size_t size, int shared_fd = -1);
// `shared_fd` receives the descriptor that came along, or -1.
bool receive_message(int socket, void* message, size_t size, int* shared_fd = nullptr);

// A shared-memory file holding the bytes, or -1.
int share_bytes(const void* data, size_t size);
// Copies the file's first `size` bytes out; false when it cannot be read.
bool copy_from_shared(int fd, void* destination, size_t size);

// The reply to a request, worked out here (the program's side).
Reply answer(const Request& request, int& shared_fd);
// The reply turned back into what the in-process calls return.
std::string loaded_from(const Reply& reply, int shared_fd, LoadedImage& out);
EmbeddedPreview preview_from(const Reply& reply, int shared_fd);

}  // namespace brumelin::decoder
