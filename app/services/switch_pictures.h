#pragma once
// The picture a switch to another photo shows at once, before that photo is
// developed: the largest one at hand, decoded off the window's thread. A raw
// gives its camera's embedded preview (which the engine reads without a
// context), any other photo its thumbnail. A thread of its own answers the
// newest request only: a request overtaken while it waits gives nothing, so
// holding an arrow key never queues decodes, and the editor's worker is
// never asked.

#include <QByteArray>
#include <QFuture>
#include <QObject>
#include <QThreadPool>
#include <atomic>
#include <memory>
#include <optional>

#include "providers/image_provider.h"
#include "providers/provider_container.h"

namespace brumelin::app {

class FileBrowserNotifier;
class NativeBridge;

class SwitchPictures : public QObject {
  Q_OBJECT

 public:
  // Pictures are decoded at most this long on their longer side: a canvas
  // on the largest common screens gains nothing from more.
  static constexpr int kMaxSide = 2560;

  // The engine is bound from `libraryPath` (absent: the usual search).
  SwitchPictures(FileBrowserNotifier& browser, std::optional<QString> libraryPath,
                 QObject* parent = nullptr);
  // Waits for the decode in progress.
  ~SwitchPictures() override;

  // Nothing when the photo has no picture at hand, or when a newer request
  // came before this one started.
  QFuture<std::optional<StandInPicture>> pictureFor(const QString& path);

 private:
  // The encoded picture known without reading the file: the browser's
  // in-memory thumbnail. Empty when none.
  QByteArray cachedPictureBytes(const QString& path) const;
  // On the thread: a raw's embedded preview, else the tile at hand; for any
  // other photo the tile, else the engine's thumbnail of the file.
  std::optional<StandInPicture> makePicture(const QString& path, QByteArray tile);
  QByteArray engineThumbnail(const QString& path);

  FileBrowserNotifier& browser_;
  std::optional<QString> libraryPath_;
  std::unique_ptr<NativeBridge> bridge_;  // bound and used on the thread only
  std::shared_ptr<std::atomic<quint64>> latest_ = std::make_shared<std::atomic<quint64>>(0);
  QThreadPool thread_;
};

// Decodes an encoded picture (JPEG, PNG, …) of the photo at `path` to RGBA,
// shrunk to at most `maxSide` on its longer side and, for a raw's embedded
// preview, turned as the raw says; nothing for bytes that are not a picture.
// The source is what the extension says unless given.
std::optional<StandInPicture> decodeStandIn(const QString& path, const QByteArray& encoded,
                                            int maxSide,
                                            std::optional<StandInSource> source = std::nullopt);

extern const Provider<SwitchPictures> switchPicturesProvider;

}  // namespace brumelin::app
