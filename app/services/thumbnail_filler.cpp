#include "services/thumbnail_filler.h"

#include <chrono>

#include "providers/file_browser_provider.h"
#include "providers/processor_provider.h"
#include "utils/when_finished.h"

namespace brumelin::app {

using namespace std::chrono_literals;

ThumbnailFiller::ThumbnailFiller(FileBrowserNotifier& browser, ProcessorService& engine,
                                 QObject* parent)
    : QObject(parent), browser_(browser), engine_(engine) {
  pause_.setSingleShot(true);
  pause_.setInterval(10ms);
  connect(&pause_, &QTimer::timeout, this, &ThumbnailFiller::fillNext);
}

void ThumbnailFiller::start() {
  if (running_) return;
  running_ = true;
  // Without a worker every request would fail, and marking each file as
  // having no thumbnail would keep them from being asked for again later.
  whenFinished(engine_.initialize(), this, [this](QFuture<void> started) {
    try {
      started.waitForFinished();
    } catch (...) {
      stop();
      return;
    }
    fillNext();
  });
}

std::optional<QString> ThumbnailFiller::firstFileWithoutThumbnail() const {
  const FileBrowserState& state = browser_.state();
  for (const QString& path : state.files)
    if (!state.thumbnailCache.contains(path)) return path;
  return std::nullopt;
}

void ThumbnailFiller::fillNext() {
  const std::optional<QString> path = firstFileWithoutThumbnail();
  if (!path) return stop();
  whenFinished(engine_.extractThumbnail(*path), this,
               [this, path = *path](const QFuture<std::optional<QByteArray>>& reply) {
                 // A failed request has no result.
                 onThumbnail(path, reply.resultCount() > 0 ? reply.result() : std::nullopt);
               });
}

void ThumbnailFiller::stop() {
  running_ = false;
  emit finished();
}

void ThumbnailFiller::onThumbnail(const QString& path, const std::optional<QByteArray>& bytes) {
  browser_.cacheThumbnail(path, bytes.value_or(QByteArray()));
  pause_.start();
}

}  // namespace brumelin::app
