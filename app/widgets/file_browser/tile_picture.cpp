/*
 * Paints a row's picture by falling through its sources: the edited image, then the embedded one,
 * then the placeholder glyph. With a cache entry but no image, just the dark ground remains.
 */
#include "widgets/file_browser/tile_picture.h"

#include <QPainter>

#include "widgets/file_browser/browser_style.h"
#include "widgets/theme/icons.h"

namespace brumelin::app {

using namespace browser_style;

QRect fittedPictureRect(QSize picture, const QRect& row) {
  if (picture.isEmpty()) return {};
  // Only a picture too large on some side is scaled: 240 × 160 in a row of 100 × 60 becomes 90 ×
  // 60, while 50 × 40 keeps its size.
  if (picture.width() > row.width() || picture.height() > row.height())
    picture.scale(row.size(), Qt::KeepAspectRatio);
  QRect fitted(QPoint(), picture);
  fitted.moveCenter(row.center());
  return fitted;
}

void paintTilePicture(QPainter& painter, const QRect& row, const TilePicture& picture) {
  painter.fillRect(row, kPictureGround);
  if (!picture.edited.isNull()) {
    // Cover: scaled until both sides fill the row, the overflow cut off.
    const QSize covered = picture.edited.size().scaled(row.size(), Qt::KeepAspectRatioByExpanding);
    QRect target(QPoint(), covered);
    target.moveCenter(row.center());
    painter.save();
    painter.setClipRect(row);
    painter.drawImage(target, picture.edited);
    painter.restore();
  } else if (!picture.embedded.isNull()) {
    painter.drawImage(fittedPictureRect(picture.embedded.size(), row), picture.embedded);
  } else if (!picture.hasCacheEntry) {
    paintIcon(painter, QRectF(row), QStringLiteral("image"), 24, kMutedIcon);
  }
}

}  // namespace brumelin::app
