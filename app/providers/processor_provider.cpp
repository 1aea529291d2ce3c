#include "providers/processor_provider.h"

#include <QEventLoop>

#include "utils/future_chain.h"

namespace brumelin::app {

struct ProcessorService::PendingPreview {
  std::optional<EditParams> params;
  quint64 generation = 0;
  QPromise<PreviewReply> reply;
  bool started = false;
};

namespace {

BrumelinException nothingOpen() { return BrumelinException(QStringLiteral("no photo is open")); }

}  // namespace

ProcessorService::ProcessorService(std::unique_ptr<IsolateProcessor> processor, QObject* parent)
    : QObject(parent), processor_(std::move(processor)) {}

ProcessorService::~ProcessorService() { supersedeWaitingPreview(); }

QFuture<void> ProcessorService::initialize() { return processor_->initialize(); }

void ProcessorService::runNext() {
  if (running_) return;
  if (queue_.empty()) {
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

QFuture<void> ProcessorService::restoreEditorPhoto() {
  if (!editor_) return QtFuture::makeReadyFuture();
  if (held_ && held_->path == editor_->path && held_->previewScale == editor_->previewScale) {
    if (held_->params == editor_->params) return QtFuture::makeReadyFuture();
    const EditParams params = editor_->params;
    return andThen(processor_->applyParamsNow(params), this, [this, params] {
      held_->params = params;
      return QtFuture::makeReadyFuture();
    });
  }
  const PhotoInEngine editor = *editor_;
  held_.reset();
  return andThen(processor_->loadWithSettings(editor.path, editor.previewScale, editor.params), this,
                 [this, editor] {
                   held_ = editor;
                   return QtFuture::makeReadyFuture();
                 });
}

template <class T>
QFuture<T> ProcessorService::onEditorPhoto(std::function<QFuture<T>()> job) {
  return enqueue<T>([this, job = std::move(job)] {
    if (!editor_) return QtFuture::makeExceptionalFuture<T>(std::make_exception_ptr(nothingOpen()));
    return andThen(restoreEditorPhoto(), this, job);
  });
}

QFuture<OpenedPhoto> ProcessorService::openPhoto(const QString& path, int previewScale) {
  // Whatever waits to render belongs to the photo being replaced.
  supersedeWaitingPreview();
  ++lastGeneration_;
  return enqueue<OpenedPhoto>([this, path, previewScale] {
    auto opened = std::make_shared<OpenedPhoto>();
    held_.reset();
    QFuture<void> loaded = andThen(initialize(), this, [this, path, previewScale] {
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
    return andThen(described, this, [this, opened](ImageMetadata metadata) {
      editor_ = held_;
      opened->metadata = std::move(metadata);
      return QtFuture::makeReadyFuture(std::move(*opened));
    });
  });
}

QFuture<PreviewReply> ProcessorService::preview(const std::optional<EditParams>& params) {
  if (disposing_)
    return QtFuture::makeExceptionalFuture<PreviewReply>(
        std::make_exception_ptr(BrumelinException(QStringLiteral("the engine is shutting down"))));
  supersedeWaitingPreview();
  auto request = std::make_shared<PendingPreview>();
  request->params = params;
  request->generation = ++lastGeneration_;
  request->reply.start();
  QFuture<PreviewReply> reply = request->reply.future();
  waitingPreview_ = request;
  enqueue<void>([this, request] { return renderPreview(request); });
  return reply;
}

void ProcessorService::supersedeWaitingPreview() {
  if (!waitingPreview_) return;
  std::shared_ptr<PendingPreview> waiting = std::exchange(waitingPreview_, nullptr);
  waiting->reply.addResult(PreviewReply{waiting->generation, std::nullopt});
  waiting->reply.finish();
}

QFuture<void> ProcessorService::renderPreview(const std::shared_ptr<PendingPreview>& request) {
  if (request->reply.future().isFinished()) return QtFuture::makeReadyFuture();  // superseded
  if (waitingPreview_ == request) waitingPreview_.reset();
  if (!editor_) {
    request->reply.setException(std::make_exception_ptr(nothingOpen()));
    request->reply.finish();
    return QtFuture::makeReadyFuture();
  }
  const EditParams params = request->params.value_or(editor_->params);
  QFuture<PreviewImage> rendered =
      andThen(restoreEditorPhoto(), this, [this, params] { return processor_->getPreview(params); });
  return settle(
      rendered, this,
      [this, request, params](PreviewImage image) {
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
  return onEditorPhoto<void>([this] { return processor_->segmentSubject(); });
}

QFuture<void> ProcessorService::setBgBlur(double amount) {
  return onEditorPhoto<void>([this, amount] { return processor_->setBgBlur(amount); });
}

QFuture<void> ProcessorService::exportSubjectPng(const QString& path) {
  return onEditorPhoto<void>([this, path] { return processor_->exportSubjectPng(path); });
}

QFuture<void> ProcessorService::runWithPhoto(const QString& path, int previewScale, const EditParams& params,
                                             std::function<QFuture<void>()> job) {
  // From here on the context may hold anything until the editor's next job
  // puts its photo back.
  held_.reset();
  QFuture<void> done = andThen(processor_->loadWithSettings(path, previewScale, params), this, std::move(job));
  afterwards(done, this, [this] { countOtherPhotoJob(-1); });
  return done;
}

template <>
QFuture<void> ProcessorService::withPhoto<void>(const QString& path, int previewScale, const EditParams& params,
                                                std::function<QFuture<void>(IsolateProcessor&)> job) {
  countOtherPhotoJob(+1);
  return enqueue<void>([this, path, previewScale, params, job = std::move(job)] {
    return runWithPhoto(path, previewScale, params, [this, job] { return job(*processor_); });
  });
}

void ProcessorService::countOtherPhotoJob(int delta) {
  const bool wasBusy = isBusy();
  otherPhotoJobs_ += delta;
  if (wasBusy != isBusy()) emit busyChanged(isBusy());
}

QFuture<std::optional<QByteArray>> ProcessorService::extractThumbnail(const QString& path) {
  return andThen(initialize(), this, [this, path] { return processor_->extractThumbnail(path); });
}

QFuture<std::optional<quint64>> ProcessorService::computePHash(const QString& path) {
  return andThen(initialize(), this, [this, path] { return processor_->computePHash(path); });
}

QFuture<void> ProcessorService::dispose() {
  disposing_ = true;
  supersedeWaitingPreview();
  drained_ = std::make_shared<QPromise<void>>();
  drained_->start();
  QFuture<void> drained = drained_->future();
  runNext();
  return andThen(drained, this, [this] { return processor_->dispose(); });
}

// Quitting waits here for the job in progress (an export writing the user's
// file) and for the worker to shut down, so the engine is closed properly
// before the process ends.
static void disposeAndWait(ProcessorService& service) {
  QFuture<void> done = service.dispose();
  if (done.isFinished()) return;
  QEventLoop loop;
  afterwards(done, &loop, [&loop] { loop.quit(); });
  loop.exec();
}

const Provider<ProcessorService> processorProvider{
    [](ProviderContainer&) { return std::make_unique<ProcessorService>(std::make_unique<IsolateProcessor>()); },
    disposeAndWait};

}  // namespace brumelin::app
