#pragma once
// The one owner of the engine context. The engine holds one photo at a time,
// and the editor is not its only user: exports, edited thumbnails, batch
// auto-enhance and the subject cut-out run other photos through it. So this
// service records what the context holds (path, load scale, settings last
// applied) and what the editor expects it to hold, runs every context job
// strictly one after another, and puts the editor's photo back in before the
// next editor job whenever another job replaced it: one rule in one place.
//
// Previews are the editor's most frequent request and only the newest one
// matters: at most one renders and one waits; a waiting request replaced by a
// newer one is answered as superseded and never rendered. Photo loads follow
// the same rule, so that holding an arrow key through a folder never queues
// a load per photo passed. Every preview
// carries a generation, rising with each request, so a holder can refuse to
// publish an older picture over a newer one.

#include <QFuture>
#include <QObject>
#include <QPromise>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

#include "ffi/engine_pool.h"
#include "ffi/isolate_processor.h"
#include "providers/provider_container.h"
#include "utils/thumbnail_cache.h"

namespace brumelin::app {

// A photo as the engine context holds it.
struct PhotoInEngine {
  QString path;
  int previewScale = 0;
  EditParams params;  // the settings last applied
  bool operator==(const PhotoInEngine&) const = default;
};

struct PreviewReply {
  quint64 generation = 0;
  std::optional<PreviewImage> image;  // absent: a newer request took its place
  bool superseded() const { return !image; }
};

// What the editor needs right after opening a photo.
struct OpenedPhoto {
  PreviewImage preview;  // rendered with the settings the load leaves (the defaults)
  ImageMetadata metadata;
  LensProfileInfo lensProfile;
};

struct OpenReply {
  std::optional<OpenedPhoto> photo;  // absent: a newer load took its place
  bool superseded() const { return !photo; }
};

class ProcessorService : public QObject {
  Q_OBJECT

 public:
  // Context-free calls go to a pool of `poolThreads` threads binding the
  // processor's library.
  explicit ProcessorService(std::unique_ptr<IsolateProcessor> processor,
                            int poolThreads = EnginePool::defaultThreadCount(),
                            QObject* parent = nullptr);
  ~ProcessorService() override;

  // Starts the worker once; callers that overlap a start share it.
  QFuture<void> initialize();
  // Whether a start succeeded through this service.
  bool isStarted() const { return processor_->isInitialized(); }
  std::optional<QString> deadMessage() const { return processor_->deadMessage(); }
  const std::optional<QString>& libraryPath() const { return processor_->libraryPath(); }

  // --- The editor's photo ---
  // Loads the photo for the editor at that scale and renders it as loaded.
  // On success it becomes the editor's photo; on failure the editor keeps
  // the one it had (which is loaded again before its next job). Latest
  // wins, as for previews.
  QFuture<OpenReply> openPhoto(const QString& path, int previewScale);
  // Renders the editor's photo with these settings (without: with the ones
  // it last had). Latest wins, see above. Fails when nothing is open.
  QFuture<PreviewReply> preview(const std::optional<EditParams>& params = std::nullopt);
  QFuture<Histogram> histogram();
  QFuture<EditParams> runAutoEnhance();
  QFuture<WhiteBalance> runAutoWhiteBalance();
  // The engine keeps one subject mask and one blur strength whatever it
  // loads; this service keeps them to the photo the mask was found on: any
  // other photo (a newly opened one, exports, edited thumbnails) is rendered
  // with no blur, and the editor's photo gets its blur back before its next
  // job.
  QFuture<void> segmentSubject();
  QFuture<void> setBgBlur(double amount);
  // The editor's photo as rendered, with the subject mask as its alpha.
  QFuture<void> exportSubjectPng(const QString& path);
  const std::optional<PhotoInEngine>& editorPhoto() const { return editor_; }

  // --- Other photos ---
  // Runs `job` with `path` loaded at `previewScale` and given `params`. The
  // context no longer holds the editor's photo afterwards. While any such
  // job waits or runs the service is busy.
  template <class T>
  QFuture<T> withPhoto(const QString& path, int previewScale, const EditParams& params,
                       std::function<QFuture<T>(IsolateProcessor&)> job);
  // --- Needing no context ---
  // On the engine pool, never waiting for the worker or its jobs; they fail
  // only when the pool cannot bind the library.
  QFuture<std::optional<QByteArray>> extractThumbnail(const QString& path);
  // Nothing when the engine cannot hash the file (a raw without a preview
  // is hashed from its own pixels).
  QFuture<std::optional<quint64>> computePHash(const QString& path);
  // The same, with the sharpness of the decode the hash was taken from.
  QFuture<std::optional<HashAndSharpness>> computeHashAndSharpness(const QString& path);
  // A tile's picture through the desktop's thumbnail cache (tile_thumbnails.h):
  // the PNG of the entry, nothing when the engine has no picture of the file.
  QFuture<std::optional<QByteArray>> tileThumbnail(const QString& path, ThumbnailSize size);
  int poolThreads() const { return pool_->threadCount(); }

  bool isBusy() const { return otherPhotoJobs_ > 0; }
  const std::optional<PhotoInEngine>& photoInEngine() const { return held_; }

  // Lets the job in progress finish, refuses new ones, then shuts the worker
  // down (waiting for it at most the worker's shutdown limit).
  QFuture<void> dispose();

 signals:
  void busyChanged(bool busy);

 private:
  struct PendingPreview;
  struct PendingOpen;
  using Job = std::function<QFuture<void>()>;

  // Queues a context job; its future completes with the job's.
  template <class T>
  QFuture<T> enqueue(std::function<QFuture<T>()> job);
  void runNext();
  // Puts the editor's photo, with its settings, back into the context if
  // another job replaced it.
  QFuture<void> restoreEditorPhoto();
  QFuture<void> restoreEditorBlur();
  QFuture<void> sendBlur(double amount);
  template <class T>
  QFuture<T> onEditorPhoto(std::function<QFuture<T>()> job);
  // Latest wins: queues the request as the one waiting of its kind.
  template <class Request>
  auto queueLatest(std::shared_ptr<Request>& slot, std::shared_ptr<Request> request,
                   QFuture<void> (ProcessorService::*run)(const std::shared_ptr<Request>&));
  QFuture<void> renderPreview(const std::shared_ptr<PendingPreview>& request);
  void supersedeWaitingPreview();
  QFuture<void> runOpen(const std::shared_ptr<PendingOpen>& request);
  QFuture<OpenedPhoto> loadForEditor(const QString& path, int previewScale);
  void supersedeWaitingOpen();
  QFuture<void> runWithPhoto(const QString& path, int previewScale, const EditParams& params,
                             std::function<QFuture<void>()> job);
  void countOtherPhotoJob(int delta);

  std::unique_ptr<IsolateProcessor> processor_;
  std::unique_ptr<EnginePool> pool_;
  std::deque<Job> queue_;
  bool running_ = false;
  bool disposing_ = false;
  std::shared_ptr<PendingPreview> waitingPreview_;
  std::shared_ptr<PendingOpen> waitingOpen_;
  quint64 lastGeneration_ = 0;
  std::optional<PhotoInEngine> editor_;
  std::optional<PhotoInEngine> held_;  // absent: unknown or nothing
  int otherPhotoJobs_ = 0;
  std::optional<QString> maskPhoto_;         // the editor photo the engine's mask was found on
  double editorBlur_ = 0.0;                  // its blur
  double engineBlur_ = 0.0;                  // the blur the context holds
  std::shared_ptr<QPromise<void>> drained_;  // present while a dispose waits for the queue
};

extern const Provider<ProcessorService> processorProvider;

// ---------------------------------------------------------------------------

template <class T>
QFuture<T> ProcessorService::enqueue(std::function<QFuture<T>()> job) {
  auto promise = std::make_shared<QPromise<T>>();
  promise->start();
  QFuture<T> future = promise->future();
  if (disposing_) {
    promise->setException(
        std::make_exception_ptr(BrumelinException(QStringLiteral("the engine is shutting down"))));
    promise->finish();
    return future;
  }
  queue_.push_back([promise, job = std::move(job)]() -> QFuture<void> {
    QFuture<T> result;
    try {
      result = job();
    } catch (...) {
      result = QtFuture::makeExceptionalFuture<T>(std::current_exception());
    }
    return result.then([promise](QFuture<T> done) {
      try {
        done.waitForFinished();  // rethrows the job's failure
        if (done.isCanceled())
          throw BrumelinException(QStringLiteral("the operation was cancelled"));
        if constexpr (!std::is_void_v<T>) promise->addResult(done.result());
      } catch (...) {
        promise->setException(std::current_exception());
      }
      promise->finish();
    });
  });
  runNext();
  return future;
}

template <class T>
QFuture<T> ProcessorService::withPhoto(const QString& path, int previewScale,
                                       const EditParams& params,
                                       std::function<QFuture<T>(IsolateProcessor&)> job) {
  auto result = std::make_shared<std::optional<T>>();
  countOtherPhotoJob(+1);
  QFuture<void> done =
      enqueue<void>([this, path, previewScale, params, job = std::move(job), result] {
        return runWithPhoto(path, previewScale, params, [this, job, result] {
          return job(*processor_).then([result](T value) { *result = std::move(value); });
        });
      });
  return done.then([result] {
    if (!*result) throw BrumelinException(QStringLiteral("the operation was cancelled"));
    return std::move(**result);
  });
}

template <>
QFuture<void> ProcessorService::withPhoto<void>(
    const QString& path, int previewScale, const EditParams& params,
    std::function<QFuture<void>(IsolateProcessor&)> job);

}  // namespace brumelin::app
