#pragma once
// The embedded thumbnails of the browser, decoded for display off the UI
// thread: each cache entry once, as it arrives.

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QString>

namespace brumelin::app {

class ThumbnailPictures : public QObject {
  Q_OBJECT

 public:
  // Decoded pictures are kept at most this long on their longer side.
  static constexpr int kMaxSide = 240;

  using QObject::QObject;

  // Starts decoding every non-empty entry not decoded or decoding yet.
  void decodeMissing(const QHash<QString, QByteArray>& thumbnailCache);
  // Null while decoding, and for bytes that are not an image.
  QImage pictureOf(const QString& path) const { return pictures_.value(path); }

 signals:
  void decoded(const QString& path);

 private:
  QHash<QString, QImage> pictures_;
  QSet<QString> started_;
};

}  // namespace brumelin::app
