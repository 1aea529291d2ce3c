// The UI thread's proxy for the engine worker. Every operation returns at
// once with a QFuture that completes on the UI thread; nothing here ever
// waits for the worker. Any fatal event (no handshake, the worker ending or
// failing, a reply overdue) makes the processor permanently dead, and every
// later operation then fails with the first fatal message.
#pragma once

#include <QFuture>
#include <QObject>
#include <QPromise>
#include <QTimer>
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <thread>

#include "ffi/worker_event_route.h"
#include "models/brumelin_exception.h"

namespace brumelin::app {

// What every engine call answers once the library could not be bound or
// started: "Image engine failed to start: <error>" and the advice.
QString engineStartFailure(const QString& error);

// Raised by an operation on a processor that was never started.
class ProcessorNotReady : public std::logic_error {
 public:
  ProcessorNotReady();
};

struct ProcessorLimits {
  std::chrono::milliseconds start{30000};    // handshake
  std::chrono::milliseconds reply{60000};    // from sending a command to its reply
  std::chrono::milliseconds shutdown{5000};  // dispose's wait for the worker
};

class IsolateProcessor : public QObject {
  Q_OBJECT

 public:
  // Without a path the worker uses the usual library search.
  explicit IsolateProcessor(std::optional<QString> libraryPath = std::nullopt,
                            ProcessorLimits limits = {}, QObject* parent = nullptr);
  ~IsolateProcessor() override;

  // The library it binds (absent: found by the usual search), also for the
  // other threads that bind it for context-free calls.
  const std::optional<QString>& libraryPath() const { return libraryPath_; }

  // Starts the worker once; callers that overlap a start share it.
  QFuture<void> initialize();
  QFuture<void> loadImage(const QString& path, int previewScale = 2);
  QFuture<void> applyParamsNow(const EditParams& params);
  // Starts the worker if need be, loads the photo and, once it is loaded,
  // gives the engine these settings (how exports and thumbnails begin).
  QFuture<void> loadWithSettings(const QString& path, int previewScale, const EditParams& params);
  // With settings, they are applied first; without, the engine's current ones render.
  QFuture<PreviewImage> getPreview(const std::optional<EditParams>& params = std::nullopt);
  // Completes at once: settings are always sent whole with the command.
  QFuture<void> flushParams();
  // The engine's suggestion as settings (callers add the auto-lift curve).
  QFuture<EditParams> runAutoEnhance();
  QFuture<WhiteBalance> runAutoWhiteBalance();
  QFuture<void> exportImage(const QString& path, const ExportConfig& config);
  QFuture<Histogram> getHistogram();
  QFuture<ImageMetadata> getExif();
  QFuture<LensProfileInfo> getLensProfile();
  QFuture<std::optional<QByteArray>> extractThumbnail(const QString& path);
  // Nothing when the engine cannot hash the file.
  QFuture<std::optional<quint64>> computePHash(const QString& path);
  QFuture<std::optional<HashAndSharpness>> computeHashAndSharpness(const QString& path);
  QFuture<void> segmentSubject();
  QFuture<void> setBgBlur(double amount);
  QFuture<void> exportSubjectPng(const QString& path);
  // Asks the worker to shut down and waits for it at most the shutdown limit.
  QFuture<void> dispose();

  bool isInitialized() const { return initialized_; }
  const std::optional<QString>& deadMessage() const { return deadMessage_; }

 private:
  // Timers may be dropped from within their own timeout handling; the event
  // loop deletes them.
  struct DeleteLater {
    void operator()(QTimer* timer) const;
  };
  struct PendingReply {
    std::function<void(Reply)> complete;
    std::unique_ptr<QTimer, DeleteLater> timer;
  };

  template <class T>
  QFuture<T> send(CommandKind kind, CommandPayload payload = {});
  // Registers the reply channel, starts its clock and sends the command.
  void dispatch(CommandKind kind, CommandPayload payload, std::chrono::milliseconds limit,
                std::function<void(Reply)> complete, std::function<void(quint64)> onTimeout);
  std::exception_ptr refusal() const;
  void finishReply(Reply reply);

  void onWorkerEvent(WorkerEvent& event);
  void onHandshake(WorkerHandshake handshake);
  void onStartTimeout();
  void markDead(const QString& message);
  void failStart();
  // No more events from the worker, and no more commands to it: it ends as
  // soon as it is out of the engine.
  void releaseWorker();
  // Joins a worker let go of when it ends within `awaitEnd`, else leaves it to itself.
  void finishWorker(std::chrono::milliseconds awaitEnd);

  std::optional<QString> libraryPath_;
  ProcessorLimits limits_;

  std::thread worker_;
  std::shared_ptr<WorkerEventRoute> route_;
  std::shared_ptr<CommandChannel> commandPort_;
  bool initialized_ = false;
  std::optional<QString> deadMessage_;
  std::map<quint64, PendingReply> waiting_;
  quint64 lastReplyId_ = 0;

  std::shared_ptr<QPromise<void>> start_;  // present while a start waits for its handshake
  QTimer startTimer_;
};

}  // namespace brumelin::app
