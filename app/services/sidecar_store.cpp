/*
 * Collects changes to photos' sidecars and writes them in batches on a background thread. A change
 * passes through `enqueue` into `pending_`, `flush` hands the whole map to `writeAll`, and
 * `settle` takes the outcomes back to report problems and emit `written`. Photos whose sidecar
 * must not be written are remembered in `leftAlone_`, and later changes to them are dropped. The
 * worker functions touch only their arguments, so the store's own members need no lock.
 */
#include "services/sidecar_store.h"

#include <QDir>
#include <QFileInfo>
#include <QtConcurrent>

#include "utils/when_finished.h"

namespace brumelin::app {
namespace {

// A photo deleted meanwhile gets no sidecar back.
QHash<QString, SidecarWriteOutcome> writeAll(const QHash<QString, SidecarChange>& changes) {
  QHash<QString, SidecarWriteOutcome> outcomes;
  for (auto it = changes.begin(); it != changes.end(); ++it)
    if (QFileInfo::exists(it.key())) outcomes.insert(it.key(), writeSidecar(it.key(), it.value()));
  return outcomes;
}

QHash<QString, int> ratingsOf(const QStringList& photos) {
  QHash<QString, int> ratings;
  // Photos with no rating above 0 are missing from the result, so a caller has to read absence as
  // unrated.
  for (const QString& photo : photos)
    if (const int rating = readSidecar(photo).rating; rating > 0) ratings.insert(photo, rating);
  return ratings;
}

QString fileName(const QString& path) { return QFileInfo(path).fileName(); }

}  // namespace

SidecarStore::SidecarStore(QObject* parent) : QObject(parent) {
  // A single thread keeps the batches in order: an older batch can't overwrite a newer one for the
  // same photo.
  writer_.setMaxThreadCount(1);
  coalesce_.setSingleShot(true);
  coalesce_.setInterval(coalesceTime);
  connect(&coalesce_, &QTimer::timeout, this, &SidecarStore::flush);
}

SidecarStore::~SidecarStore() { finish(); }

SidecarContents SidecarStore::readSettings(const QString& photo) {
  SidecarContents contents = readSidecar(photo);
  noteCondition(photo, contents);
  // Only the settings are replaced; the condition still tells the caller that the sidecar was
  // damaged.
  if (contents.condition == SidecarCondition::damaged) contents.params = EditParams::defaults();
  return contents;
}

void SidecarStore::noteCondition(const QString& photo, const SidecarContents& contents) {
  if (contents.canBeWritten()) return;
  leftAlone_.insert(photo);
  // A change queued before the condition was known is dropped too, or the next flush would still
  // try to write it.
  pending_.remove(photo);
  const QString key = sidecarPathFor(photo);
  if (contents.condition == SidecarCondition::damaged)
    tellOnce(key, damagedText(photo, contents.problem));
  else
    tellOnce(key, newerText(photo));
}

QFuture<QHash<QString, int>> SidecarStore::readRatings(const QStringList& photos) {
  return QtConcurrent::run(ratingsOf, photos);
}

void SidecarStore::writeSettings(const QString& photo, const EditParams& params) {
  enqueue(photo, {.params = params});
}

void SidecarStore::writeRating(const QString& photo, int rating) {
  enqueue(photo, {.rating = rating});
}

void SidecarStore::leaveFolderAlone(const QString& folder) {
  // The closing slash limits the match to whole folder names: "/a/pics/" covers "/a/pics/x.jpg"
  // but not "/a/pics2/x.jpg".
  foldersLeftAlone_.append(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()) + '/');
}

void SidecarStore::enqueue(const QString& photo, const SidecarChange& change) {
  if (leftAlone_.contains(photo)) return;
  const QString absolute = QDir::cleanPath(QFileInfo(photo).absoluteFilePath());
  for (const QString& folder : foldersLeftAlone_)
    if (absolute.startsWith(folder)) return;
  // Each photo has one entry: a rating and then settings set before the flush are combined into
  // one change and written together.
  pending_.insert(photo, pending_.value(photo).then(change));
  // A running timer is not restarted, so steady editing can't put off the write; it comes one
  // interval after the batch's first change.
  if (!coalesce_.isActive()) coalesce_.start();
}

void SidecarStore::flush() {
  // `finish` can get here before the timeout, which would otherwise still fire.
  coalesce_.stop();
  if (pending_.isEmpty()) return;
  whenFinished(
      QtConcurrent::run(&writer_, writeAll, std::exchange(pending_, {})), this,
      [this](const QFuture<QHash<QString, SidecarWriteOutcome>>& done) { settle(done.result()); });
}

void SidecarStore::finish() {
  flush();
  writer_.waitForDone();
}

void SidecarStore::settle(const QHash<QString, SidecarWriteOutcome>& outcomes) {
  for (auto it = outcomes.begin(); it != outcomes.end(); ++it) {
    const QString& photo = it.key();
    switch (it.value().result) {
      case SidecarWriteResult::leftAlone:
        // The outcome doesn't say why the sidecar was left alone, so it is read again to tell
        // damaged from newer.
        noteCondition(photo, readSidecar(photo));
        break;
      case SidecarWriteResult::failed: {
        const QString folder = QFileInfo(photo).absolutePath();
        // Keyed by folder, so 200 failed photos in one folder give one message.
        tellOnce(folder, readOnlyText(folder));
        break;
      }
      default:
        break;
    }
  }
  // Emitted after every batch, even if some writes failed or no photo existed any more.
  emit written();
}

void SidecarStore::tellOnce(const QString& key, const QString& text) {
  if (told_.contains(key)) return;
  told_.insert(key);
  emit problem(text);
}

QString SidecarStore::damagedText(const QString& photo, const QString& problem) {
  return QStringLiteral(
             "Cannot read the sidecar of %1 (%2): it opens unedited and the sidecar is left as it "
             "is")
      .arg(fileName(photo), problem);
}

QString SidecarStore::newerText(const QString& photo) {
  return QStringLiteral(
             "The sidecar of %1 comes from a newer version: edits to it are kept until you quit")
      .arg(fileName(photo));
}

QString SidecarStore::readOnlyText(const QString& folder) {
  return QStringLiteral("Cannot save edits beside the photos in %1: they are kept until you quit")
      .arg(folder);
}

SidecarStore& installSidecarStore(ProviderContainer& container,
                                  std::unique_ptr<SidecarStore> store) {
  // Taken before the move empties `store`; the container owns the object from then on, so the
  // reference must not outlive its hold on it.
  SidecarStore& installed = *store;
  container.overrideWith(sidecarAccessProvider, std::unique_ptr<SidecarAccess>(std::move(store)));
  return installed;
}

}  // namespace brumelin::app
