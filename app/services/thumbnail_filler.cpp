#include "services/thumbnail_filler.h"

#include <chrono>

#include "providers/file_browser_provider.h"
#include "providers/processor_provider.h"
#include "utils/when_finished.h"

namespace brumelin::app {

using namespace std::chrono_literals;

namespace {

// Publishing a thumbnail redraws the list; a few times a second is enough.
constexpr auto kPublishEvery = 40ms;

}  // namespace

ThumbnailFiller::ThumbnailFiller(FileBrowserNotifier& browser, ProcessorService& engine,
                                 QObject* parent)
    : QObject(parent), browser_(browser), engine_(engine) {
  publishTimer_.setSingleShot(true);
  publishTimer_.setInterval(kPublishEvery);
  connect(&publishTimer_, &QTimer::timeout, this, &ThumbnailFiller::publishAnswers);
}

void ThumbnailFiller::start() {
  if (running_) return;
  running_ = true;
  failed_ = false;
  fillMore();
}

void ThumbnailFiller::showFirst(const QStringList& onScreen) { onScreen_ = onScreen; }

bool ThumbnailFiller::isWanted(const QString& path) const {
  return !asked_.contains(path) && !answers_.contains(path) &&
         !browser_.state().thumbnailCache.contains(path);
}

std::optional<QString> ThumbnailFiller::nextFile() const {
  const QStringList& files = browser_.state().files;
  for (const QString& path : onScreen_)
    if (isWanted(path) && files.contains(path)) return path;
  for (const QString& path : files)
    if (isWanted(path)) return path;
  return std::nullopt;
}

// Only one request per pool thread is out at a time (and one to spare), so
// the order stays the filler's: a tile scrolled into view waits for no more
// than the files already being made.
void ThumbnailFiller::fillMore() {
  if (!running_ || failed_) return;
  while (asked_.size() <= engine_.poolThreads()) {
    const std::optional<QString> path = nextFile();
    if (!path) break;
    asked_.insert(*path);
    whenFinished(engine_.tileThumbnail(*path, size_), this,
                 [this, path = *path](QFuture<std::optional<QByteArray>> reply) {
                   try {
                     reply.waitForFinished();  // rethrows the pool's failure
                   } catch (...) {
                     return stopAfterFailure();
                   }
                   if (reply.resultCount() == 0) return stopAfterFailure();
                   onThumbnail(path, reply.result());
                 });
  }
  if (asked_.isEmpty() && answers_.isEmpty()) {
    running_ = false;
    emit finished();
  }
}

void ThumbnailFiller::onThumbnail(const QString& path, const std::optional<QByteArray>& png) {
  if (failed_) return;
  asked_.remove(path);
  answers_.insert(path, png.value_or(QByteArray()));
  if (!publishTimer_.isActive()) publishTimer_.start();
  fillMore();  // the next file goes out now; this one's entry with the batch
}

void ThumbnailFiller::publishAnswers() {
  browser_.cacheThumbnails(std::exchange(answers_, {}));
  fillMore();
}

// Without an engine every request fails, and marking each file as having no
// thumbnail would keep them from being asked for again once one works.
void ThumbnailFiller::stopAfterFailure() {
  if (failed_) return;
  failed_ = true;
  answers_.clear();
  asked_.clear();
  publishTimer_.stop();
  running_ = false;
  emit finished();
}

}  // namespace brumelin::app
