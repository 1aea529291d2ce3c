#pragma once
// Fills the browser's thumbnail cache on the engine pool, several files at
// once, through the desktop's thumbnail cache, so a folder seen before fills
// at once and a new one uses every processor. The tiles on screen are asked
// for first; files opened, removed or re-sorted later in the same folder are
// picked up as it goes, and no file is asked for twice. Answers are
// published in small batches, so the window redraws a few times a second
// rather than once per thumbnail.

#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QTimer>
#include <optional>

#include "utils/thumbnail_cache.h"

namespace brumelin::app {

class FileBrowserNotifier;
class ProcessorService;

class ThumbnailFiller : public QObject {
  Q_OBJECT

 public:
  ThumbnailFiller(FileBrowserNotifier& browser, ProcessorService& engine,
                  QObject* parent = nullptr);

  // Fills until every file of the list has an entry (an empty one when the
  // engine had no picture). Stops when the engine cannot be bound, leaving
  // the files unmarked, and for good when the filler goes.
  void start();
  bool isRunning() const { return running_; }

  // The files on screen, in screen order: those without a thumbnail are the
  // next ones asked for.
  void showFirst(const QStringList& onScreen);
  const QStringList& onScreen() const { return onScreen_; }
  // The cache size for new requests (chosen for the tile at the screen's scale).
  void setThumbnailSize(ThumbnailSize size) { size_ = size; }
  ThumbnailSize thumbnailSize() const { return size_; }

 signals:
  void finished();

 private:
  void fillMore();
  void stopAfterFailure();
  void onThumbnail(const QString& path, const std::optional<QByteArray>& png);
  void publishAnswers();
  std::optional<QString> nextFile() const;
  bool isWanted(const QString& path) const;

  FileBrowserNotifier& browser_;
  ProcessorService& engine_;
  ThumbnailSize size_ = ThumbnailSize::large;
  QStringList onScreen_;
  QSet<QString> asked_;                 // sent, not answered yet
  QHash<QString, QByteArray> answers_;  // answered, not published yet
  QTimer publishTimer_;
  bool running_ = false;
  bool failed_ = false;
};

}  // namespace brumelin::app
