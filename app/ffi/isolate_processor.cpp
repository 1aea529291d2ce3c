/*
 * Turns calls into commands for the worker thread, and the worker's replies into futures.
 * initialize() starts the worker, whose handshake brings the command port; until then other
 * requests are refused. Each command sent is filed in the waiting map under a fresh id with its
 * own timer, and the reply with that id completes it. A failed start, a missing reply or the end
 * of the worker leads to markDead(), which is final: waiting futures fail, and later requests are
 * refused with the same message.
 */
#include "ffi/isolate_processor.h"

#include "ffi/engine_worker.h"
#include "utils/future_chain.h"

namespace brumelin::app {
namespace {

const QString kStartFailed = QStringLiteral("Image engine failed to start: ");
const QString kStartFailedAdvice = QStringLiteral(
    "\n\nThis usually means a required runtime DLL is missing. Please reinstall Brumelin.");
const QString kStartTimedOut = QStringLiteral("Image engine failed to start within 30 seconds");
const QString kWorkerError = QStringLiteral("Worker isolate error");
const QString kWorkerExited = QStringLiteral("Image engine worker exited unexpectedly");
const QString kReplyTimedOut = QStringLiteral(
    "Image engine timed out (60s). The image may be too large or the engine is unresponsive — "
    "try restarting Brumelin.");

std::exception_ptr engineError(const QString& message) {
  return std::make_exception_ptr(BrumelinException(message));
}

template <class T>
void fulfil(QPromise<T>& promise, Reply& reply) {
  // A reply whose value has another type than the caller asked for fails the future too, so nobody
  // is left with a finished future that has no result. For void the value is not looked at.
  if (reply.error) {
    promise.setException(engineError(*reply.error));
  } else if constexpr (!std::is_void_v<T>) {
    if (T* value = std::get_if<T>(&reply.value))
      promise.addResult(std::move(*value));
    else
      promise.setException(
          engineError(QStringLiteral("Unexpected error: reply of the wrong type")));
  }
  promise.finish();
}

}  // namespace

// Also used by the engine pool, so a library that cannot be bound reads the same from both.
QString engineStartFailure(const QString& error) {
  return kStartFailed + error + kStartFailedAdvice;
}

// A timer can be dropped from within its own timeout signal, as when a reply timeout leads to
// markDead(), so it must not be deleted on the spot. Stopping it first keeps it from firing while
// it waits for deletion.
void IsolateProcessor::DeleteLater::operator()(QTimer* timer) const {
  timer->stop();
  timer->deleteLater();
}

ProcessorNotReady::ProcessorNotReady()
    : std::logic_error("IsolateProcessor has not been initialized. Call initialize() first.") {}

IsolateProcessor::IsolateProcessor(std::optional<QString> libraryPath, ProcessorLimits limits,
                                   QObject* parent)
    : QObject(parent), libraryPath_(std::move(libraryPath)), limits_(limits) {
  startTimer_.setSingleShot(true);
  connect(&startTimer_, &QTimer::timeout, this, &IsolateProcessor::onStartTimeout);
}

// A worker let go of while idle ends at once; joining it keeps it from
// running on through the process's exit, into globals being destroyed. One
// stuck in an engine call is left to itself after the shutdown limit.
IsolateProcessor::~IsolateProcessor() {
  // Letting go comes first because closing the command port is what ends an idle worker's loop;
  // only then is there an end to wait for.
  releaseWorker();
  finishWorker(limits_.shutdown);
}

QFuture<void> IsolateProcessor::initialize() {
  if (initialized_) return QtFuture::makeReadyFuture();
  if (deadMessage_) return QtFuture::makeExceptionalFuture<void>(engineError(*deadMessage_));
  // Calls made while the worker is still starting share the one promise, so no second thread is
  // started.
  if (start_) return start_->future();
  start_ = std::make_shared<QPromise<void>>();
  start_->start();
  // Taken before the thread is started, because a failure to start it clears start_ through
  // markDead(), and this future then carries the error.
  QFuture<void> future = start_->future();
  // Must exist before the thread does: the worker posts its handshake and its exit notice on it.
  route_ = std::make_shared<WorkerEventRoute>(this,
                                              [this](WorkerEvent& event) { onWorkerEvent(event); });
  try {
    worker_ = std::thread(workerEntryPoint, WorkerSetup{libraryPath_, route_});
  } catch (const std::system_error& e) {
    markDead(engineStartFailure(QString::fromUtf8(e.what())));
    return future;
  }
  startTimer_.start(limits_.start);
  return future;
}

QFuture<void> IsolateProcessor::loadImage(const QString& path, int previewScale) {
  return send<void>(CommandKind::loadImage, LoadImagePayload{path, previewScale});
}

QFuture<void> IsolateProcessor::applyParamsNow(const EditParams& params) {
  return send<void>(CommandKind::applyParams, params);
}

QFuture<PreviewImage> IsolateProcessor::getPreview(const std::optional<EditParams>& params) {
  if (params) return send<PreviewImage>(CommandKind::getPreview, *params);
  return send<PreviewImage>(CommandKind::getPreview);
}

QFuture<void> IsolateProcessor::loadWithSettings(const QString& path, int previewScale,
                                                 const EditParams& params) {
  // Chained rather than sent at once, since send() refuses commands until initialize() has
  // finished.
  return andThen(andThen(initialize(), this,
                         [this, path, previewScale] { return loadImage(path, previewScale); }),
                 this, [this, params] { return applyParamsNow(params); });
}

// Nothing is held back here, as applyParamsNow() sends its settings at once, so there is nothing
// to flush.
QFuture<void> IsolateProcessor::flushParams() { return QtFuture::makeReadyFuture(); }

QFuture<EditParams> IsolateProcessor::runAutoEnhance() {
  return send<EditParams>(CommandKind::runAutoEnhance);
}

QFuture<WhiteBalance> IsolateProcessor::runAutoWhiteBalance() {
  return send<WhiteBalance>(CommandKind::runAutoWhiteBalance);
}

QFuture<void> IsolateProcessor::exportImage(const QString& path, const ExportConfig& config) {
  return send<void>(CommandKind::exportImage, ExportPayload{path, config});
}

QFuture<Histogram> IsolateProcessor::getHistogram() {
  return send<Histogram>(CommandKind::getHistogram);
}

QFuture<ImageMetadata> IsolateProcessor::getExif() {
  return send<ImageMetadata>(CommandKind::getExif);
}

QFuture<LensProfileInfo> IsolateProcessor::getLensProfile() {
  return send<LensProfileInfo>(CommandKind::getLensProfile);
}

QFuture<std::optional<QByteArray>> IsolateProcessor::extractThumbnail(const QString& path) {
  return send<std::optional<QByteArray>>(CommandKind::extractThumbnail, path);
}

QFuture<std::optional<quint64>> IsolateProcessor::computePHash(const QString& path) {
  return send<std::optional<quint64>>(CommandKind::computePHash, path);
}

QFuture<std::optional<HashAndSharpness>> IsolateProcessor::computeHashAndSharpness(
    const QString& path) {
  return send<std::optional<HashAndSharpness>>(CommandKind::computeHashAndSharpness, path);
}

QFuture<void> IsolateProcessor::segmentSubject() { return send<void>(CommandKind::segmentSubject); }

QFuture<void> IsolateProcessor::setBgBlur(double amount) {
  return send<void>(CommandKind::setBgBlur, amount);
}

QFuture<void> IsolateProcessor::exportSubjectPng(const QString& path) {
  return send<void>(CommandKind::exportSubjectPng, path);
}

std::exception_ptr IsolateProcessor::refusal() const {
  // Checked first because markDead() also clears initialized_; the other way round, callers would
  // be told to initialize instead of learning the cause.
  if (deadMessage_) return engineError(*deadMessage_);
  if (!initialized_) return std::make_exception_ptr(ProcessorNotReady());
  return nullptr;
}

template <class T>
QFuture<T> IsolateProcessor::send(CommandKind kind, CommandPayload payload) {
  if (std::exception_ptr error = refusal()) return QtFuture::makeExceptionalFuture<T>(error);
  // Shared because std::function needs a callable that can be copied, and a QPromise can only be
  // moved.
  auto promise = std::make_shared<QPromise<T>>();
  promise->start();
  QFuture<T> future = promise->future();
  // One unanswered command ends the whole processor: the worker runs one at a time, so those
  // behind it could not be served either. The limit counts from sending and includes the time in
  // the queue: with 60 s, a command sent behind 50 s of work has 10 s left.
  dispatch(
      kind, std::move(payload), limits_.reply, [promise](Reply reply) { fulfil(*promise, reply); },
      [this](quint64) { markDead(kReplyTimedOut); });
  return future;
}

void IsolateProcessor::dispatch(CommandKind kind, CommandPayload payload,
                                std::chrono::milliseconds limit,
                                std::function<void(Reply)> complete,
                                std::function<void(quint64)> onTimeout) {
  // Does not ask refusal(), which lets dispose() send its shutdown after initialized_ is cleared.
  // The caller must make sure that commandPort_ is set.
  const quint64 id = ++lastReplyId_;
  std::unique_ptr<QTimer, DeleteLater> timer(new QTimer);
  timer->setSingleShot(true);
  connect(timer.get(), &QTimer::timeout, this, [onTimeout, id] { onTimeout(id); });
  timer->start(limit);
  // Filed before the command is sent, so that the reply finds its entry.
  waiting_.emplace(id, PendingReply{std::move(complete), std::move(timer)});
  commandPort_->send(Command{kind, std::move(payload), id});
}

void IsolateProcessor::finishReply(Reply reply) {
  auto entry = waiting_.find(reply.replyId);
  // A reply may come after its entry was failed by a timeout or by markDead(); it is then dropped.
  if (entry == waiting_.end()) return;
  // Taken out of the map before completing, because the callback may send further commands or mark
  // the processor dead, and both change the map.
  PendingReply pending = std::move(entry->second);
  waiting_.erase(entry);
  pending.complete(std::move(reply));
}

QFuture<void> IsolateProcessor::dispose() {
  if (!initialized_) {
    // A worker still starting is joined when this processor goes.
    if (start_) markDead(kWorkerExited);
    releaseWorker();
    return QtFuture::makeReadyFuture();
  }
  // From here send() refuses new commands, so the shutdown is the last one in the queue.
  initialized_ = false;
  auto promise = std::make_shared<QPromise<void>>();
  promise->start();
  QFuture<void> future = promise->future();
  // Whatever the outcome, the worker is let go; only a clean reply means it
  // has finished and can be joined.
  dispatch(
      CommandKind::shutdown, {}, limits_.shutdown,
      [this, promise](Reply reply) {
        // The join is short, since the worker posts this reply after shutting the engine down.
        // After a timeout the thread is still joinable here, and finishWorker() with a zero wait
        // joins it only if it has already ended, otherwise detaches it.
        if (!reply.error && worker_.joinable()) worker_.join();
        releaseWorker();
        finishWorker(std::chrono::milliseconds{0});
        promise->finish();
      },
      [this](quint64 id) {
        // Completes just this entry instead of calling markDead(), so the future from dispose()
        // finishes without an error even when the worker does not answer.
        finishReply(Reply{id, {}, QStringLiteral("shutdown timed out")});
      });
  return future;
}

void IsolateProcessor::onWorkerEvent(WorkerEvent& event) {
  if (auto* handshake = std::get_if<WorkerHandshake>(&event)) {
    onHandshake(std::move(*handshake));
  } else if (auto* reply = std::get_if<Reply>(&event)) {
    finishReply(std::move(*reply));
  } else if (auto* error = std::get_if<WorkerError>(&event)) {
    markDead(error->description.isEmpty()
                 ? kWorkerError
                 : kWorkerError + QStringLiteral(": ") + error->description);
  } else {
    // The notice is the thread's last act, so the join is immediate.
    if (worker_.joinable()) worker_.join();
    // Has no effect when an earlier failure has set the message, so a start error stays the
    // reported cause after the worker exits.
    markDead(kWorkerExited);
  }
}

void IsolateProcessor::onHandshake(WorkerHandshake handshake) {
  // start_ is empty once the start has timed out or dispose() has given it up.
  if (!start_) {
    // Too late: nobody will ever send on it, so let that worker end.
    if (handshake.commandPort) handshake.commandPort->close();
    return;
  }
  startTimer_.stop();
  if (handshake.error) {
    markDead(engineStartFailure(*handshake.error));
    return;
  }
  commandPort_ = std::move(handshake.commandPort);
  initialized_ = true;
  // Port and flag are set first, because finishing the promise may run continuations that send
  // commands at once. start_ is emptied before that for the same reason.
  std::exchange(start_, nullptr)->finish();
}

void IsolateProcessor::onStartTimeout() { markDead(kStartTimedOut); }

void IsolateProcessor::markDead(const QString& message) {
  // The first cause wins; later ones are usually its consequences.
  if (deadMessage_) return;
  deadMessage_ = message;
  initialized_ = false;
  if (commandPort_) std::exchange(commandPort_, nullptr)->close();
  failStart();
  // Moved out before the callbacks run, so that they can re-enter this object without disturbing
  // the loop. The ids grow with each command, so the futures fail in the order of sending.
  std::map<quint64, PendingReply> waiting = std::exchange(waiting_, {});
  for (auto& [id, pending] : waiting) pending.complete(Reply{id, {}, message});
}

void IsolateProcessor::failStart() {
  if (!start_) return;
  startTimer_.stop();
  std::shared_ptr<QPromise<void>> start = std::exchange(start_, nullptr);
  // Relies on markDead() having stored the message before calling this.
  start->setException(engineError(*deadMessage_));
  start->finish();
}

// The route stays: disconnected, it still tells when the worker has ended.
void IsolateProcessor::releaseWorker() {
  // Disconnected before the port is closed, so the exit this causes is no longer reported to this
  // object as a failure.
  if (route_) route_->disconnect();
  if (commandPort_) std::exchange(commandPort_, nullptr)->close();
}

void IsolateProcessor::finishWorker(std::chrono::milliseconds awaitEnd) {
  // Destroying a std::thread that is still joinable terminates the program, so a running worker
  // must be either joined or detached here. Without a route there is no way to tell whether it has
  // ended, and it is detached.
  if (!worker_.joinable()) return;
  if (route_ && route_->waitForWorkerEnd(awaitEnd))
    worker_.join();
  else
    worker_.detach();
}

}  // namespace brumelin::app
