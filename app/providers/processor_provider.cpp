/*
 * Turns requests to the engine into jobs in one queue and starts each when the one before has
 * finished. Jobs on the editor's open photo go through restoreEditorPhoto(), which compares held_
 * with editor_ and reloads or reapplies settings only where they differ; jobs on other photos
 * clear held_ first, so that the next comparison fails. Previews and loads also keep their waiting
 * request in a slot: a newer one answers it early, and its queue entry stays behind and does
 * nothing. Thumbnails and hashes go to the pool and never enter the queue.
 */
#include "providers/processor_provider.h"

#include <QEventLoop>

#include "providers/tile_thumbnails.h"
#include "utils/future_chain.h"

namespace brumelin::app {

// Shared by the waiting slot and the queue entry, so it outlives its removal from the slot and the
// entry can still see that it was answered.
struct ProcessorService::PendingPreview {
  std::optional<EditParams> params;
  quint64 generation = 0;
  QPromise<PreviewReply> reply;
  bool started = false;
};

struct ProcessorService::PendingOpen {
  QString path;
  int previewScale = 0;
  QPromise<OpenReply> reply;
};

namespace {

BrumelinException nothingOpen() { return BrumelinException(QStringLiteral("no photo is open")); }

template <class T>
QFuture<T> shuttingDown() {
  return QtFuture::makeExceptionalFuture<T>(
      std::make_exception_ptr(BrumelinException(QStringLiteral("the engine is shutting down"))));
}

// `slot` holds the one waiting request of its kind; the one a newer request
// replaces is answered with `superseded`.
template <class Request, class Reply>
void supersede(std::shared_ptr<Request>& slot, Reply superseded) {
  if (!slot) return;
  // The slot is emptied before the answer goes out, so a continuation that runs inside finish()
  // and asks again does not meet the old request.
  std::shared_ptr<Request> waiting = std::exchange(slot, nullptr);
  waiting->reply.addResult(std::move(superseded));
  waiting->reply.finish();
}

}  // namespace

// The pool takes the library path through the member, since the parameter has been moved from;
// this relies on processor_ being declared before pool_.
ProcessorService::ProcessorService(std::unique_ptr<IsolateProcessor> processor, int poolThreads,
                                   QObject* parent)
    : QObject(parent),
      processor_(std::move(processor)),
      pool_(std::make_unique<EnginePool>(processor_->libraryPath(), poolThreads)) {}

// Callers still waiting get a superseded reply; a promise destroyed unfinished would give them a
// cancelled future instead.
ProcessorService::~ProcessorService() {
  supersedeWaitingPreview();
  supersedeWaitingOpen();
}

QFuture<void> ProcessorService::initialize() { return processor_->initialize(); }

void ProcessorService::runNext() {
  if (running_) return;
  if (queue_.empty()) {
    // Reached only with no job running and none queued, which is what dispose() waits for. The
    // exchange clears drained_ so that it is finished once.
    if (drained_) std::exchange(drained_, nullptr)->finish();
    return;
  }
  running_ = true;
  Job job = std::move(queue_.front());
  queue_.pop_front();
  // The next job starts on a later turn of the event loop, after everyone
  // waiting on this one has heard of it.
  afterwards(job(), this, [this] {
    running_ = false;
    runNext();
  });
}

// Brings the context to what the editor expects, by the cheapest way: with the same path and scale
// only differing settings are applied, otherwise the photo is loaded again. The blur comes last in
// each case.
QFuture<void> ProcessorService::restoreEditorPhoto() {
  if (!editor_) return QtFuture::makeReadyFuture();
  if (held_ && held_->path == editor_->path && held_->previewScale == editor_->previewScale) {
    if (held_->params == editor_->params) return restoreEditorBlur();
    const EditParams params = editor_->params;
    return andThen(processor_->applyParamsNow(params), this, [this, params] {
      held_->params = params;
      return restoreEditorBlur();
    });
  }
  const PhotoInEngine editor = *editor_;
  // Cleared until the load succeeds: if it fails, the context counts as unknown and the next
  // editor job loads again.
  held_.reset();
  return andThen(processor_->loadWithSettings(editor.path, editor.previewScale, editor.params),
                 this, [this, editor] {
                   held_ = editor;
                   return restoreEditorBlur();
                 });
}

// A strength set before a mask exists is remembered but sent as 0. With setBgBlur(5) on a photo
// without a mask the engine stays at 0, and segmentSubject() then sends the 5.
QFuture<void> ProcessorService::restoreEditorBlur() {
  const bool hasMask = editor_ && maskPhoto_ == editor_->path;
  return sendBlur(hasMask ? editorBlur_ : 0.0);
}

QFuture<void> ProcessorService::sendBlur(double amount) {
  if (engineBlur_ == amount) return QtFuture::makeReadyFuture();
  return andThen(processor_->setBgBlur(amount), this, [this, amount] {
    // Recorded only after the engine has accepted it, so a failed call is not mistaken for done
    // and the next one sends the amount again.
    engineBlur_ = amount;
    return QtFuture::makeReadyFuture();
  });
}

template <class T>
QFuture<T> ProcessorService::onEditorPhoto(std::function<QFuture<T>()> job) {
  return enqueue<T>([this, job = std::move(job)] {
    // Checked when the job runs, not when it is queued, so a call made while a first photo is
    // still loading finds that photo open.
    if (!editor_) return QtFuture::makeExceptionalFuture<T>(std::make_exception_ptr(nothingOpen()));
    return andThen(restoreEditorPhoto(), this, job);
  });
}

template <class Request>
auto ProcessorService::queueLatest(
    std::shared_ptr<Request>& slot, std::shared_ptr<Request> request,
    QFuture<void> (ProcessorService::*run)(const std::shared_ptr<Request>&)) {
  request->reply.start();
  auto reply = request->reply.future();
  // Must come before enqueue: with an idle queue the job starts inside that call, and `run` takes
  // the request out of the slot again.
  slot = request;
  enqueue<void>([this, request, run] { return (this->*run)(request); });
  return reply;
}

QFuture<OpenReply> ProcessorService::openPhoto(const QString& path, int previewScale) {
  // Refused here because queueLatest() drops the future enqueue() returns; a refusal there would
  // leave the reply unanswered.
  if (disposing_) return shuttingDown<OpenReply>();
  // Whatever waits to render or to load belongs to a photo being replaced.
  supersedeWaitingPreview();
  supersedeWaitingOpen();
  ++lastGeneration_;
  auto request = std::make_shared<PendingOpen>();
  request->path = path;
  request->previewScale = previewScale;
  return queueLatest(waitingOpen_, std::move(request), &ProcessorService::runOpen);
}

void ProcessorService::supersedeWaitingOpen() { supersede(waitingOpen_, OpenReply{}); }

QFuture<void> ProcessorService::runOpen(const std::shared_ptr<PendingOpen>& request) {
  if (request->reply.future().isFinished()) return QtFuture::makeReadyFuture();  // superseded
  // From here on the request can no longer be superseded: a newer load waits behind it, and this
  // one is answered with its photo or its error.
  if (waitingOpen_ == request) waitingOpen_.reset();
  return settle(
      loadForEditor(request->path, request->previewScale), this,
      [request](OpenedPhoto opened) {
        request->reply.addResult(OpenReply{std::move(opened)});
        request->reply.finish();
      },
      [request](std::exception_ptr error) {
        request->reply.setException(error);
        request->reply.finish();
      });
}

// Each step starts when the one before has succeeded. held_ follows the context from the moment of
// the load, while editor_ changes only at the end, so a failure on the way leaves the two
// different and the next editor job puts the old photo back.
QFuture<OpenedPhoto> ProcessorService::loadForEditor(const QString& path, int previewScale) {
  auto opened = std::make_shared<OpenedPhoto>();
  held_.reset();
  // The blur goes to 0 before the load, so the first preview does not carry the strength meant for
  // the previous photo.
  QFuture<void> unblurred = andThen(initialize(), this, [this] { return sendBlur(0.0); });
  QFuture<void> loaded = andThen(unblurred, this, [this, path, previewScale] {
    return processor_->loadImage(path, previewScale);
  });
  QFuture<ImageMetadata> described =
      andThen(andThen(loaded, this,
                      [this, path, previewScale] {
                        // A load starts from the default settings.
                        held_ = PhotoInEngine{path, previewScale, EditParams::defaults()};
                        return processor_->getPreview();
                      }),
              this, [this, opened](PreviewImage preview) {
                opened->preview = std::move(preview);
                return processor_->getExif();
              });
  QFuture<LensProfileInfo> profiled =
      andThen(described, this, [this, opened](ImageMetadata metadata) {
        opened->metadata = std::move(metadata);
        return processor_->getLensProfile();
      });
  return andThen(profiled, this, [this, opened, path](LensProfileInfo lensProfile) {
    // Another photo's mask is not this one's subject.
    if (maskPhoto_ != path) {
      maskPhoto_.reset();
      editorBlur_ = 0.0;
    }
    editor_ = held_;
    opened->lensProfile = std::move(lensProfile);
    return QtFuture::makeReadyFuture(std::move(*opened));
  });
}

QFuture<PreviewReply> ProcessorService::preview(const std::optional<EditParams>& params) {
  if (disposing_) return shuttingDown<PreviewReply>();
  supersedeWaitingPreview();
  auto request = std::make_shared<PendingPreview>();
  request->params = params;
  request->generation = ++lastGeneration_;
  return queueLatest(waitingPreview_, std::move(request), &ProcessorService::renderPreview);
}

void ProcessorService::supersedeWaitingPreview() {
  // The check is needed although supersede() has its own, because the generation is read from the
  // request first. If 4 waits and 5 arrives, 4 is answered with its own number and no image.
  if (waitingPreview_)
    supersede(waitingPreview_, PreviewReply{waitingPreview_->generation, std::nullopt});
}

QFuture<void> ProcessorService::renderPreview(const std::shared_ptr<PendingPreview>& request) {
  if (request->reply.future().isFinished()) return QtFuture::makeReadyFuture();  // superseded
  if (waitingPreview_ == request) waitingPreview_.reset();
  if (!editor_) {
    request->reply.setException(std::make_exception_ptr(nothingOpen()));
    request->reply.finish();
    return QtFuture::makeReadyFuture();
  }
  // Without settings of its own the request takes the editor's at the time it runs, so it follows
  // jobs queued ahead of it.
  const EditParams params = request->params.value_or(editor_->params);
  QFuture<PreviewImage> rendered = andThen(
      restoreEditorPhoto(), this, [this, params] { return processor_->getPreview(params); });
  return settle(
      rendered, this,
      [this, request, params](PreviewImage image) {
        // The settings count as the editor's only once a preview has come back; after a failure
        // the earlier ones stay and are what the next job restores.
        editor_->params = params;
        if (held_) held_->params = params;
        request->reply.addResult(PreviewReply{request->generation, std::move(image)});
        request->reply.finish();
      },
      [request](std::exception_ptr error) {
        request->reply.setException(error);
        request->reply.finish();
      });
}

QFuture<Histogram> ProcessorService::histogram() {
  return onEditorPhoto<Histogram>([this] { return processor_->getHistogram(); });
}

QFuture<EditParams> ProcessorService::runAutoEnhance() {
  return onEditorPhoto<EditParams>([this] { return processor_->runAutoEnhance(); });
}

QFuture<WhiteBalance> ProcessorService::runAutoWhiteBalance() {
  return onEditorPhoto<WhiteBalance>([this] { return processor_->runAutoWhiteBalance(); });
}

QFuture<void> ProcessorService::segmentSubject() {
  return onEditorPhoto<void>([this] {
    return andThen(processor_->segmentSubject(), this, [this] {
      // editor_ is still the photo that was segmented: it is replaced only by a load, which is a
      // queued job and cannot run in between.
      maskPhoto_ = editor_->path;
      return restoreEditorBlur();
    });
  });
}

QFuture<void> ProcessorService::setBgBlur(double amount) {
  return onEditorPhoto<void>([this, amount] {
    editorBlur_ = amount;
    return restoreEditorBlur();
  });
}

QFuture<void> ProcessorService::exportSubjectPng(const QString& path) {
  return onEditorPhoto<void>([this, path] { return processor_->exportSubjectPng(path); });
}

QFuture<void> ProcessorService::runWithPhoto(const QString& path, int previewScale,
                                             const EditParams& params,
                                             std::function<QFuture<void>()> job) {
  // From here on the context may hold anything until the editor's next job
  // puts its photo back.
  held_.reset();
  // Same order as in loadForEditor(): the editor's blur is off before the other photo comes in.
  QFuture<void> unblurred = sendBlur(0.0);
  QFuture<void> loaded = andThen(unblurred, this, [this, path, previewScale, params] {
    return processor_->loadWithSettings(path, previewScale, params);
  });
  QFuture<void> done = andThen(loaded, this, std::move(job));
  afterwards(done, this, [this] { countOtherPhotoJob(-1); });
  return done;
}

// A void job has no value to carry out of the queue, so this version needs none of the shared
// result that the general template keeps.
template <>
QFuture<void> ProcessorService::withPhoto<void>(
    const QString& path, int previewScale, const EditParams& params,
    std::function<QFuture<void>(IsolateProcessor&)> job) {
  // Counted when asked for and taken back in runWithPhoto() when the job is over, so the time in
  // the queue counts as busy too.
  countOtherPhotoJob(+1);
  return enqueue<void>([this, path, previewScale, params, job = std::move(job)] {
    return runWithPhoto(path, previewScale, params, [this, job] { return job(*processor_); });
  });
}

void ProcessorService::countOtherPhotoJob(int delta) {
  const bool wasBusy = isBusy();
  otherPhotoJobs_ += delta;
  // Signals only the change between none and some: counts going 0, 1, 2, 1, 0 emit true at the
  // first step and false at the last.
  if (wasBusy != isBusy()) emit busyChanged(isBusy());
}

QFuture<std::optional<QByteArray>> ProcessorService::extractThumbnail(const QString& path) {
  // The pool's jobs capture their arguments by value and not the service, so they touch none of
  // its state from another thread.
  return pool_->run<std::optional<QByteArray>>(
      [path](NativeBridge& engine) { return engine.extractThumbnail(path); });
}

QFuture<std::optional<quint64>> ProcessorService::computePHash(const QString& path) {
  return pool_->run<std::optional<quint64>>(
      [path](NativeBridge& engine) { return engine.computePHash(path); });
}

QFuture<std::optional<QByteArray>> ProcessorService::tileThumbnail(const QString& path,
                                                                   ThumbnailSize size) {
  return pool_->run<std::optional<QByteArray>>(
      [path, size](NativeBridge& engine) { return tileThumbnailOf(engine, path, size); });
}

QFuture<std::optional<HashAndSharpness>> ProcessorService::computeHashAndSharpness(
    const QString& path) {
  return pool_->run<std::optional<HashAndSharpness>>(
      [path](NativeBridge& engine) { return engine.computeHashAndSharpness(path); });
}

QFuture<void> ProcessorService::dispose() {
  // Set first, so that nothing joins the queue from here on. Jobs already queued still run, the
  // superseded ones as empty turns.
  disposing_ = true;
  supersedeWaitingPreview();
  supersedeWaitingOpen();
  drained_ = std::make_shared<QPromise<void>>();
  drained_->start();
  QFuture<void> drained = drained_->future();
  // An idle queue has no job whose end would finish drained_, so this call does it; with a job
  // running it returns at once.
  runNext();
  return andThen(drained, this, [this] { return processor_->dispose(); });
}

// Quitting waits here for the job in progress (an export writing the user's
// file) and for the worker to shut down, so the engine is closed properly
// before the process ends.
static void disposeAndWait(ProcessorService& service) {
  QFuture<void> done = service.dispose();
  if (done.isFinished()) return;
  // A nested event loop rather than a blocking wait, because the queue moves on through events of
  // this thread and would stand still if it were blocked.
  QEventLoop loop;
  afterwards(done, &loop, [&loop] { loop.quit(); });
  loop.exec();
}

const Provider<ProcessorService> processorProvider{
    [](ProviderContainer&) {
      return std::make_unique<ProcessorService>(std::make_unique<IsolateProcessor>());
    },
    disposeAndWait};

}  // namespace brumelin::app
