#include "services/thumbnail_filler.h"

#include <chrono>

#include "ffi/isolate_processor.h"
#include "providers/file_browser_provider.h"
#include "utils/when_finished.h"

namespace brumelin::app {

using namespace std::chrono_literals;

ThumbnailFiller::ThumbnailFiller(FileBrowserNotifier& browser, IsolateProcessor& processor, QObject* parent)
    : QObject(parent), browser_(browser), processor_(processor) {
  pause_.setSingleShot(true);
  pause_.setInterval(10ms);
  connect(&pause_, &QTimer::timeout, this, &ThumbnailFiller::fillNext);
}

void ThumbnailFiller::start() {
  if (running_) return;
  running_ = true;
  // A worker that fails to start fails each request too, so the files still
  // get their (empty) entries.
  whenFinished(processor_.initialize(), this, [this](const QFuture<void>&) { fillNext(); });
}

std::optional<QString> ThumbnailFiller::firstFileWithoutThumbnail() const {
  const FileBrowserState& state = browser_.state();
  for (const QString& path : state.files)
    if (!state.thumbnailCache.contains(path)) return path;
  return std::nullopt;
}

void ThumbnailFiller::fillNext() {
  const std::optional<QString> path = firstFileWithoutThumbnail();
  if (!path) {
    running_ = false;
    emit finished();
    return;
  }
  whenFinished(processor_.extractThumbnail(*path), this,
               [this, path = *path](const QFuture<std::optional<QByteArray>>& reply) {
                 // A failed request has no result.
                 onThumbnail(path, reply.resultCount() > 0 ? reply.result() : std::nullopt);
               });
}

void ThumbnailFiller::onThumbnail(const QString& path, const std::optional<QByteArray>& bytes) {
  browser_.cacheThumbnail(path, bytes.value_or(QByteArray()));
  pause_.start();
}

}  // namespace brumelin::app
