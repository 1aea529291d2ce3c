#pragma once
// The application's door to XMP sidecars. Reads a photo's settings when it
// is opened and the ratings of a folder's photos in the background; takes
// every write, merges those for the same photo that come close together,
// and writes them in order on a thread of its own so the window never waits
// for the disk. Each kind of trouble is told once (`problem`): a sidecar it
// cannot read, one from a newer version, a folder it cannot write to. A
// sidecar it cannot read or from a newer version is never written.

#include <QFuture>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QThreadPool>
#include <QTimer>
#include <chrono>

#include "providers/sidecar_access.h"
#include "utils/xmp_sidecar.h"

namespace brumelin::app {

class SidecarStore : public QObject, public SidecarAccess {
  Q_OBJECT

 public:
  // How long a write waits for more changes to the same photo.
  static constexpr std::chrono::milliseconds coalesceTime{250};

  explicit SidecarStore(QObject* parent = nullptr);
  ~SidecarStore() override;

  // On the calling thread: a sidecar is a few kilobytes. A damaged one gives
  // the defaults.
  SidecarContents readSettings(const QString& photo) override;
  // Photo → rating (1 … 10) for those whose sidecars hold one.
  QFuture<QHash<QString, int>> readRatings(const QStringList& photos) override;

  void writeSettings(const QString& photo, const EditParams& params) override;
  void writeRating(const QString& photo, int rating) override;
  // Writes everything waiting now and returns once it is on disk.
  void finish() override;
  // Photos in this folder or below it keep their sidecars as they are
  // (a shared collection of samples, say); their edits live in memory only.
  void leaveFolderAlone(const QString& folder);

  static QString damagedText(const QString& photo, const QString& problem);
  static QString newerText(const QString& photo);
  static QString readOnlyText(const QString& folder);

 signals:
  void problem(const QString& text);
  // After each batch of writes has been settled.
  void written();

 private:
  void enqueue(const QString& photo, const SidecarChange& change);
  void flush();
  void settle(const QHash<QString, SidecarWriteOutcome>& outcomes);
  void tellOnce(const QString& key, const QString& text);
  void noteCondition(const QString& photo, const SidecarContents& contents);

  QHash<QString, SidecarChange> pending_;
  QSet<QString> leftAlone_;       // photos whose sidecars are not ours to write
  QStringList foldersLeftAlone_;  // with a trailing "/"
  QSet<QString> told_;
  QTimer coalesce_;
  QThreadPool writer_;  // one thread: writes land in the order they were made
};

// Puts a sidecar store on the disk into the container as the holders'
// sidecar access; before any holder that uses it is read.
SidecarStore& installSidecarStore(
    ProviderContainer& container,
    std::unique_ptr<SidecarStore> store = std::make_unique<SidecarStore>());

}  // namespace brumelin::app
