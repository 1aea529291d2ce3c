#include "services/switch_pictures.h"

#include <QBuffer>
#include <QImageReader>
#include <QtConcurrent/QtConcurrentRun>
#include <cstring>

#include "ffi/native_bridge.h"
#include "providers/file_browser_provider.h"
#include "providers/processor_provider.h"
#include "utils/photo_files.h"
#include "utils/stored_orientation.h"

namespace brumelin::app {
namespace {

QSize shrunkToFit(QSize size, int maxSide) {
  if (size.width() <= maxSide && size.height() <= maxSide) return size;
  return size.scaled(maxSide, maxSide, Qt::KeepAspectRatio);
}

}  // namespace

std::optional<StandInPicture> decodeStandIn(const QString& path, const QByteArray& encoded,
                                            int maxSide, std::optional<StandInSource> given) {
  const StandInSource kind = given.value_or(isOrdinaryImage(path) ? StandInSource::thumbnail
                                                                  : StandInSource::embeddedPreview);
  QBuffer source;
  source.setData(encoded);
  QImageReader reader(&source);
  reader.setAutoTransform(true);
  // A JPEG shrinks while it decodes, much faster than at full size.
  if (const QSize size = reader.size(); size.isValid())
    reader.setScaledSize(shrunkToFit(size, maxSide));
  QImage decoded = reader.read();
  if (decoded.isNull()) return std::nullopt;
  // A raw's preview lies as the sensor did; the developed photo is upright.
  if (kind == StandInSource::embeddedPreview)
    decoded = turnedUpright(decoded, storedOrientation(path));
  decoded = decoded.convertToFormat(QImage::Format_RGBA8888);
  const qsizetype rowBytes = qsizetype(decoded.width()) * 4;
  QByteArray pixels(rowBytes * decoded.height(), Qt::Uninitialized);
  for (int y = 0; y < decoded.height(); ++y)
    std::memcpy(pixels.data() + y * rowBytes, decoded.constScanLine(y), size_t(rowBytes));
  return StandInPicture{.path = path,
                        .pixels = std::move(pixels),
                        .width = decoded.width(),
                        .height = decoded.height(),
                        .source = kind};
}

SwitchPictures::SwitchPictures(FileBrowserNotifier& browser, std::optional<QString> libraryPath,
                               QObject* parent)
    : QObject(parent), browser_(browser), libraryPath_(std::move(libraryPath)) {
  thread_.setMaxThreadCount(1);
  // The thread keeps its raw decoder program for the next photo.
  thread_.setExpiryTimeout(-1);
}

SwitchPictures::~SwitchPictures() {
  latest_->fetch_add(1);  // what still waits is dropped
  thread_.waitForDone();
}

QByteArray SwitchPictures::cachedPictureBytes(const QString& path) const {
  return browser_.state().thumbnailCache.value(path);
}

QFuture<std::optional<StandInPicture>> SwitchPictures::pictureFor(const QString& path) {
  const quint64 ticket = latest_->fetch_add(1) + 1;
  return QtConcurrent::run(&thread_,
                           [this, path, bytes = cachedPictureBytes(path), ticket,
                            latest = latest_]() -> std::optional<StandInPicture> {
                             if (latest->load() != ticket) return std::nullopt;
                             return makePicture(path, bytes);
                           });
}

QByteArray SwitchPictures::engineThumbnail(const QString& path) {
  try {
    if (!bridge_)
      bridge_ = libraryPath_ ? std::make_unique<NativeBridge>(*libraryPath_)
                             : std::make_unique<NativeBridge>();
    return bridge_->extractThumbnail(path).value_or(QByteArray());
  } catch (const std::exception&) {
    return {};  // no engine here: the developed photo comes as before
  }
}

std::optional<StandInPicture> SwitchPictures::makePicture(const QString& path, QByteArray tile) {
  // A raw's tile is a shrunk copy of its embedded preview, which the engine
  // reads whole in milliseconds; the tile stands in only for a raw without one
  // (made from its pixels, already upright).
  if (!isOrdinaryImage(path)) {
    const QByteArray preview = engineThumbnail(path);
    if (!preview.isEmpty()) return decodeStandIn(path, preview, kMaxSide);
    if (tile.isEmpty()) return std::nullopt;
    return decodeStandIn(path, tile, kMaxSide, StandInSource::thumbnail);
  }
  if (tile.isEmpty()) tile = engineThumbnail(path);
  if (tile.isEmpty()) return std::nullopt;
  return decodeStandIn(path, tile, kMaxSide);
}

const Provider<SwitchPictures> switchPicturesProvider{[](ProviderContainer& c) {
  return std::make_unique<SwitchPictures>(c.read(fileBrowserProvider),
                                          c.read(processorProvider).libraryPath());
}};

}  // namespace brumelin::app
