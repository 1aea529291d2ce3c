#include "raw/decoder_client.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <thread>
#include <vector>

#include "brumelin.h"
#include "raw/decoder_protocol.h"
#include "raw/raw_decode.h"

extern char** environ;

namespace brumelin::decoder {
namespace {

// Ours, with the program's large buffers (LibRaw's sensor data and picture,
// a quarter of a gigabyte for 24 megapixels) on transparent huge pages: one
// page fault for 2 MB instead of 512, which is most of what filling fresh
// memory costs, and a tenth of a decode's time on a virtual machine.
std::vector<std::string> program_environment() {
  constexpr std::string_view kTunables = "GLIBC_TUNABLES=";
  constexpr std::string_view kHugePages = "glibc.malloc.hugetlb=1";
  std::vector<std::string> environment;
  std::string tunables = std::string(kTunables) + std::string(kHugePages);
  for (char** entry = environ; *entry; ++entry) {
    const std::string_view text(*entry);
    if (!text.starts_with(kTunables)) {
      environment.emplace_back(text);
    } else if (text.size() > kTunables.size()) {
      tunables = std::string(text) + ":" + std::string(kHugePages);
    }
  }
  environment.push_back(std::move(tunables));
  return environment;
}

class Program {
 public:
  ~Program() { stop(false); }

  // The reply, or the text of what went wrong with the program; its bytes
  // are in area() until the next call.
  std::string ask(const Request& request, Reply& reply) {
    finish_dropping();
    if (socket_ < 0)
      if (std::string error = start(); !error.empty()) return error;
    if (!send_message(socket_, &request, sizeof request)) {
      stop(true);
      return "the decoder stopped on this file";
    }
    pollfd wait{socket_, POLLIN, 0};
    int ready = 0;
    do {  // a signal for this process is no news from the program
      ready = poll(&wait, 1, static_cast<int>(std::chrono::milliseconds(kTimeLimit).count()));
    } while (ready < 0 && errno == EINTR);
    if (ready == 0) {
      stop(true);
      return "the decoder took longer than " + std::to_string(kTimeLimit.count()) +
             " s on this file";
    }
    int new_fd = -1;
    if (ready < 0 || !receive_message(socket_, &reply, sizeof reply, &new_fd) ||
        (new_fd >= 0 && !area_.adopt(new_fd, reply.capacity))) {
      stop(true);
      return "the decoder stopped on this file";
    }
    return {};
  }

  const SharedArea& area() const { return area_; }
  SharedArea& area() { return area_; }

  // Gives a whole sensor's picture back to the system beside the caller's
  // next work: freeing 192 MB of shared pages takes a few hundredths of a
  // second, which the develop stages need not wait for. The next request,
  // or the end of the program, waits for it.
  void drop_contents_soon() {
    finish_dropping();
    dropping_ = std::jthread([this] { area_.drop_contents(); });
  }

  int pid() const { return socket_ >= 0 ? pid_ : -1; }

 private:
  std::string start() {
    const std::string program = program_path();
    if (program.empty()) return "the raw decoder program is missing";
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0)
      return "no socket for the decoder";
    // The program's end must land on its fixed descriptor, and dup2 onto
    // the same number would leave close-on-exec set.
    const int theirs = fcntl(ends[1], F_DUPFD_CLOEXEC, kSocketFd + 1);
    close(ends[1]);
    if (theirs < 0) {
      close(ends[0]);
      return "no socket for the decoder";
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, theirs, kSocketFd);
    // LibRaw's warnings and a crash's abort text would land between the
    // caller's own messages, in whatever order its threads ran; the caller
    // reports every failure itself.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    std::vector<std::string> environment = program_environment();
    std::vector<char*> envp;
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    const int failed = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(theirs);
    if (failed != 0) {
      close(ends[0]);
      return "the decoder could not be started";
    }
    socket_ = ends[0];
    return {};
  }

  // Closing the socket ends a waiting program by itself; one that died or
  // hangs is killed first.
  void stop(bool kill_it) {
    finish_dropping();
    area_.release();
    if (socket_ < 0) return;
    close(socket_);
    socket_ = -1;
    if (kill_it) kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }

  void finish_dropping() {
    if (dropping_.joinable()) dropping_.join();
  }

  int socket_ = -1;
  pid_t pid_ = -1;
  SharedArea area_;
  std::jthread dropping_;  // last, so that it ends before the area goes
};

thread_local Program program;

Request request_for(Operation operation, const std::string& path, int preview_scale) {
  Request request;
  request.operation = operation;
  request.preview_scale = preview_scale;
  std::memcpy(request.path, path.data(), path.size());
  return request;
}

bool fits(const std::string& path) { return path.size() < sizeof Request::path; }

}  // namespace

std::string program_path() {
  Dl_info self{};
  if (!dladdr(reinterpret_cast<void*>(&program_path), &self) || !self.dli_fname) return {};
  const std::filesystem::path here = std::filesystem::absolute(self.dli_fname).parent_path();
  for (const std::filesystem::path& candidate :
       {here / kProgramName, here.parent_path() / "bin" / kProgramName})
    if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
  return {};
}

int running_program_pid() { return program.pid(); }

}  // namespace brumelin::decoder

namespace brumelin {

std::string load_raw(const std::string& path, int preview_scale, LoadedImage& out) {
  using namespace decoder;
  if (!fits(path)) return "LibRaw open_file failed: the path is too long";
  Reply reply;
  if (std::string error = program.ask(request_for(Operation::load, path, preview_scale), reply);
      !error.empty())
    return "LibRaw open_file failed: " + error;
  std::string error = loaded_from(reply, program.area(), out);
  // Editing-size pictures are small and their pages are worth keeping for
  // the next photo; a whole sensor's are not, once copied out.
  if (preview_scale == kFullResolution) program.drop_contents_soon();
  return error;
}

EmbeddedPreview read_embedded_preview(const std::string& path) {
  using namespace decoder;
  EmbeddedPreview failed;
  failed.code = BRUMELIN_ERR;
  if (!fits(path)) return failed;
  Reply reply;
  if (!program.ask(request_for(Operation::preview, path, 1), reply).empty()) return failed;
  return preview_from(reply, program.area());
}

}  // namespace brumelin
