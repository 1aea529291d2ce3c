/*
 * Runs the engine on one thread, from opening the library to destroying the context. The entry
 * point opens a session, hands a command channel back in a handshake, then takes commands one by
 * one and answers each with a Reply carrying the same id. An error inside one command ends up in
 * its reply and the loop goes on; one that escapes the loop becomes a WorkerError. Forced
 * unwinding is rethrown wherever it is caught, because glibc aborts a process that swallows it.
 */
#include "ffi/engine_worker.h"

#include <cxxabi.h>
#include <execinfo.h>
#include <pthread.h>

#include "ffi/native_bridge.h"

// The forced-unwind exception (a thread ending in pthread_exit) has no
// object; the sanitizer's null check would take the clause that lets it
// pass for a null reference.
#define BRUMELIN_CATCHES_FORCED_UNWIND __attribute__((no_sanitize("null")))

namespace brumelin::app {
namespace {

// Posted from a destructor so that it also goes out when the thread is torn
// down by forced unwinding (pthread_exit or cancellation inside the engine).
class ExitNotice {
 public:
  // Holds its own share of the route, so the route is still there when the destructor posts, even
  // if the processor has dropped its share.
  explicit ExitNotice(std::shared_ptr<WorkerEventRoute> route) : route_(std::move(route)) {}
  ~ExitNotice() { route_->post(WorkerExit{}); }
  ExitNotice(const ExitNotice&) = delete;
  ExitNotice& operator=(const ExitNotice&) = delete;

 private:
  std::shared_ptr<WorkerEventRoute> route_;
};

QString currentStackTrace() {
  void* frames[32];
  const int count = backtrace(frames, 32);
  // One allocated block holds both the pointers and the texts, so a single free releases them all.
  // If it is null, the loop adds nothing and the trace is empty.
  char** symbols = backtrace_symbols(frames, count);
  QStringList lines;
  for (int i = 0; symbols && i < count; ++i) lines << QString::fromLocal8Bit(symbols[i]);
  free(symbols);
  return lines.join('\n');
}

template <class T>
const T& payloadOf(const Command& command) {
  // A mismatch between kind and payload throws here, and executeGuarded() turns that into a failed
  // reply for this command alone.
  if (const T* value = std::get_if<T>(&command.payload)) return *value;
  throw std::invalid_argument("command payload of the wrong type");
}

class CommandExecutor {
 public:
  // Both are borrowed from the session, so the executor must not be used once serve() has
  // destroyed the context.
  CommandExecutor(NativeBridge& bridge, EngineContext* ctx) : bridge_(bridge), ctx_(ctx) {}

  ReplyValue execute(const Command& command);

 private:
  NativeBridge& bridge_;
  EngineContext* ctx_;
};

ReplyValue CommandExecutor::execute(const Command& command) {
  switch (command.kind) {
    case CommandKind::loadImage: {
      const auto& load = payloadOf<LoadImagePayload>(command);
      // One scale value stands for full resolution and selects a separate engine call; other
      // values are passed on as they are.
      if (load.previewScale == kFullResolutionScale)
        bridge_.loadFullResolution(ctx_, load.path);
      else
        bridge_.loadArw(ctx_, load.path, load.previewScale);
      return {};
    }
    case CommandKind::applyParams:
      bridge_.applyParams(ctx_, payloadOf<EditParams>(command));
      return {};
    case CommandKind::getPreview:
      // Settings that come with the request are applied in the same command, so no other command
      // can get between them and the picture. Without them the context's current settings are
      // used.
      if (const auto* params = std::get_if<EditParams>(&command.payload))
        bridge_.applyParams(ctx_, *params);
      return bridge_.getPreview(ctx_);
    case CommandKind::runAutoEnhance:
      return bridge_.autoEnhance(ctx_);
    case CommandKind::runAutoWhiteBalance:
      return bridge_.autoWhiteBalance(ctx_);
    case CommandKind::autoExposure:
      return bridge_.autoExposure(ctx_);
    case CommandKind::autoStraighten:
      return bridge_.autoStraighten(ctx_);
    case CommandKind::autoCrop:
      return bridge_.autoCrop(ctx_);
    case CommandKind::exportImage: {
      const auto& job = payloadOf<ExportPayload>(command);
      bridge_.exportImage(ctx_, job.path, job.config);
      return {};
    }
    case CommandKind::getHistogram:
      return bridge_.getHistogram(ctx_);
    case CommandKind::getExif:
      return bridge_.getExif(ctx_);
    case CommandKind::getLensProfile:
      return bridge_.getLensProfile(ctx_);
    case CommandKind::extractThumbnail:
      // This and the two hash commands take only a path and do not pass the context on.
      return bridge_.extractThumbnail(payloadOf<QString>(command));
    case CommandKind::computePHash:
      return bridge_.computePHash(payloadOf<QString>(command));
    case CommandKind::computeHashAndSharpness:
      return bridge_.computeHashAndSharpness(payloadOf<QString>(command));
    case CommandKind::segmentSubject:
      bridge_.segmentSubject(ctx_);
      return {};
    case CommandKind::setBgBlur:
      bridge_.setBgBlur(ctx_, payloadOf<double>(command));
      return {};
    case CommandKind::exportSubjectPng:
      bridge_.exportSubjectPng(ctx_, payloadOf<QString>(command));
      return {};
    case CommandKind::resetAdjustments:
      bridge_.resetAdjustments(ctx_);
      return {};
    default:
      // Shutdown lands here too if it is ever passed in; serve() handles it before calling the
      // executor.
      throw std::invalid_argument("command not served by the worker");
  }
}

// Engine failures are the caller's business; anything else is unexpected
// but still only fails this one command. Forced unwinding must go on.
BRUMELIN_CATCHES_FORCED_UNWIND Reply executeGuarded(CommandExecutor& executor,
                                                    const Command& command) {
  // The id is filled in before anything can throw, so a failed command still reaches the caller
  // waiting for it.
  Reply reply{command.replyId, {}, std::nullopt};
  try {
    reply.value = executor.execute(command);
  } catch (const abi::__forced_unwind&) {
    throw;
  } catch (const BrumelinException& e) {
    // Only the bare message travels: the processor wraps it in a new BrumelinException, whose
    // toString() adds the prefix.
    reply.error = e.message();
  } catch (const std::exception& e) {
    reply.error = QStringLiteral("Unexpected error: %1\n%2")
                      .arg(QString::fromUtf8(e.what()), currentStackTrace());
  } catch (...) {
    reply.error = QStringLiteral("Unexpected error: unknown exception\n") + currentStackTrace();
  }
  return reply;
}

struct EngineSession {
  std::unique_ptr<NativeBridge> bridge;
  EngineContext* ctx = nullptr;
};

// If init() or createContext() throws, the local session releases the bridge on the way out and
// the caller's session stays empty.
EngineSession openSession(const std::optional<QString>& libraryPath) {
  EngineSession session;
  session.bridge =
      libraryPath ? std::make_unique<NativeBridge>(*libraryPath) : std::make_unique<NativeBridge>();
  session.bridge->init();
  session.ctx = session.bridge->createContext();
  return session;
}

void serve(EngineSession& session, CommandChannel& channel, WorkerEventRoute& route) {
  CommandExecutor executor(*session.bridge, session.ctx);
  while (std::optional<Command> command = channel.receive()) {
    if (command->kind == CommandKind::shutdown) {
      // The context goes before the engine it belongs to, and the reply is posted last, so a clean
      // reply tells the processor that the engine work is over and the thread can be joined.
      session.bridge->destroyContext(std::exchange(session.ctx, nullptr));
      session.bridge->shutdown();
      route.post(Reply{command->replyId, {}, std::nullopt});
      channel.close();
      return;
    }
    route.post(executeGuarded(executor, *command));
  }
  // Closed by the processor: nobody listens any more.
  session.bridge->destroyContext(std::exchange(session.ctx, nullptr));
}

void runWorker(WorkerEventRoute& route, const std::optional<QString>& libraryPath) {
  EngineSession session;
  try {
    session = openSession(libraryPath);
  } catch (const abi::__forced_unwind&) {
    throw;
  } catch (const std::exception& e) {
    // The handshake carries the error in place of a channel. The exit notice follows it, so the
    // processor learns the cause first.
    route.post(WorkerHandshake{nullptr, QString::fromUtf8(e.what())});
    return;
  }
  auto channel = std::make_shared<CommandChannel>();
  // A processor that has let go of this worker will never send anything.
  if (route.attach(channel) && route.post(WorkerHandshake{channel, std::nullopt}))
    serve(session, *channel, route);
  else
    session.bridge->destroyContext(session.ctx);
}

}  // namespace

BRUMELIN_CATCHES_FORCED_UNWIND void workerEntryPoint(WorkerSetup setup) {
  // Linux allows 15 characters and a NUL for a thread name, and refuses longer ones; this one has
  // 14.
  pthread_setname_np(pthread_self(), "BrumelinWorker");
  // Declared outside the try block so that it is destroyed after the session and after any
  // WorkerError has been posted, which makes WorkerExit the thread's last event.
  ExitNotice notice(setup.route);
  try {
    runWorker(*setup.route, setup.libraryPath);
  } catch (const abi::__forced_unwind&) {
    throw;
  } catch (const std::exception& e) {
    setup.route->post(WorkerError{QString::fromUtf8(e.what())});
  } catch (...) {
    setup.route->post(WorkerError{});
  }
}

}  // namespace brumelin::app
