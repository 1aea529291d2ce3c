// The raw decoder program: answers the engine's requests one at a time on
// the socket it inherits, until the engine closes it. LibRaw's faults on a
// hostile file end this process, never the engine's.
#include <unistd.h>

#include <cstdio>
#include <exception>

#include "allocator_tuning.h"
#include "brumelin.h"
#include "raw/decoder_protocol.h"

namespace {

brumelin::decoder::Reply failure_reply(const brumelin::decoder::Request& request,
                                       const char* what) {
  brumelin::decoder::Reply reply;
  const bool load = request.operation == brumelin::decoder::Operation::load;
  reply.code = load ? BRUMELIN_ERR : BRUMELIN_ERR_THUMBNAIL_UNUSABLE;
  std::snprintf(reply.error, sizeof reply.error, "LibRaw decoder failed: %s", what);
  return reply;
}

}  // namespace

int main() {
  using namespace brumelin::decoder;
  Request request;
  SharedArea area;
  brumelin::keep_freed_buffers_for_reuse();
  while (receive_message(kSocketFd, &request, sizeof request)) {
    request.path[sizeof request.path - 1] = '\0';
    int new_fd = -1;
    Reply reply;
    try {
      reply = answer(request, area, new_fd);
    } catch (const std::exception& e) {
      reply = failure_reply(request, e.what());
    } catch (...) {
      reply = failure_reply(request, "unknown exception");
    }
    // A new area goes out with whatever reply, or the engine would go on
    // reading the old one; it maps the area by this size.
    if (new_fd >= 0) reply.capacity = area.capacity();
    if (!send_message(kSocketFd, &reply, sizeof reply, new_fd)) break;
  }
  return 0;
}
