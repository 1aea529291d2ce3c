/*
 * Draws one photo's tile and reports clicks on it. The setters store state and repaint only on a
 * real change, while a separate child widget, the navigator, shows the visible region over the
 * picture. placeNavigator() derives that child's place and visibility from the current flag, the
 * picture, the region and the tile's size, so it has to run after a change to any of them.
 */
#include "widgets/file_browser/strip_tile.h"

#include <QMouseEvent>
#include <QPainter>

#include "widgets/file_browser/browser_texts.h"
#include "widgets/file_browser/sharpest_badge.h"
#include "widgets/file_browser/tile_picture.h"
#include "widgets/preview/navigator_rect_painter.h"
#include "widgets/theme/theme.h"

namespace brumelin::app {
namespace {

const QColor kOtherFrame{0x44, 0x44, 0x44};

}  // namespace

StripTile::StripTile(const QString& path, QWidget* parent)
    : QWidget(parent), path_(path), navigator_(new NavigatorRectPainter(this)) {
  setFixedWidth(kWidth);
  setCursor(Qt::PointingHandCursor);
  // A trailing separator still names the file.
  setToolTip(folderNameOf(path));
  navigator_->hide();
}

void StripTile::setCurrent(bool current) {
  if (current == current_) return;
  current_ = current;
  placeNavigator();
  update();
}

void StripTile::setSharpest(bool sharpest) {
  if (sharpest == sharpest_) return;
  sharpest_ = sharpest;
  setToolTip(sharpest ? folderNameOf(path_) + QStringLiteral("  ·  ") + sharpestText().toLower()
                      : folderNameOf(path_));
  update();
}

void StripTile::setPicture(const QImage& picture) {
  // Copies of a QImage share their cache key, so being handed the same picture again costs no
  // repaint.
  if (picture.cacheKey() == picture_.cacheKey()) return;
  picture_ = picture;
  placeNavigator();
  update();
}

void StripTile::setVisibleRegion(const std::optional<QRectF>& region) {
  region_ = region;
  placeNavigator();
}

// The margin of 2 pixels keeps the picture clear of the frame at its widest.
QRect StripTile::pictureArea() const { return rect().adjusted(2, 2, -2, -2); }

// The region is in photo coordinates, so it lies over the picture, not the tile.
void StripTile::placeNavigator() {
  const QRect picture = fittedPictureRect(picture_.size(), pictureArea());
  // Needs all three: the current photo, a known region and a picture to lay it over.
  const bool shown = current_ && region_ && !picture.isEmpty();
  navigator_->setRegion(shown ? region_ : std::nullopt);
  navigator_->setGeometry(picture);
  navigator_->setVisible(shown);
}

void StripTile::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
  paintTilePicture(painter, pictureArea(),
                   {.edited = {}, .embedded = picture_, .hasCacheEntry = false});
  if (sharpest_) paintSharpestBadge(painter, pictureArea(), false);
  const int frameWidth = current_ ? 2 : 1;
  painter.setPen(QPen(current_ ? theme::accent : kOtherFrame, frameWidth));
  painter.setBrush(Qt::NoBrush);
  // A pen is centred on its line, so insetting by half its width, 1 or 0.5, keeps the whole frame
  // inside the tile.
  const double inset = frameWidth / 2.0;
  painter.drawRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset));
}

void StripTile::mouseReleaseEvent(QMouseEvent* event) {
  // Letting go outside the tile cancels the click.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
    emit clicked();
}

// The width is fixed but the height comes from the layout, and the picture's place depends on it.
void StripTile::resizeEvent(QResizeEvent*) { placeNavigator(); }

}  // namespace brumelin::app
