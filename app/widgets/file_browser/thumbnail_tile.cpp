/*
 * Draws one row of the photo list and turns mouse releases into clicks. The setters store a new
 * value and ask for a repaint only when it differs, so setting the same values again costs no
 * drawing. paintEvent builds the row from those fields in layers: fill, picture, marks, then
 * rating, each over the one before.
 */
#include "widgets/file_browser/thumbnail_tile.h"

#include <QMouseEvent>
#include <QPainter>

#include "widgets/file_browser/browser_style.h"
#include "widgets/file_browser/delayed_tool_tip.h"
#include "widgets/theme/icons.h"

namespace brumelin::app {

using namespace browser_style;

// A row of 200 × 72 at the origin gives an area of 192 × 66 at (4, 3).
QRect pictureArea(const QRect& row) { return row.adjusted(4, 3, -4, -3); }

ThumbnailTile::ThumbnailTile(const QString& path, QWidget* parent) : QWidget(parent), path_(path) {
  setFixedHeight(kRowHeight);
  setCursor(Qt::PointingHandCursor);
  new DelayedToolTip(this, kRowToolTipMs);
}

void ThumbnailTile::setMarks(bool selected, bool multiSelected) {
  if (selected == selected_ && multiSelected == multiSelected_) return;
  selected_ = selected;
  multiSelected_ = multiSelected;
  update();
}

void ThumbnailTile::setRating(int rating) {
  if (rating == rating_) return;
  rating_ = rating;
  update();
}

// Images compare by cache key, not by pixels: a copy sharing the same data is no change, while the
// same bytes decoded again count as new.
void ThumbnailTile::setPicture(const TilePicture& picture) {
  if (picture == picture_) return;
  picture_ = picture;
  update();
}

void ThumbnailTile::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
  painter.fillRect(rect(), selected_        ? kSelectedFill
                           : multiSelected_ ? kMultiSelectedFill
                                            : kTileFill);
  paintTilePicture(painter, pictureArea(rect()), picture_);
  paintMarks(painter);
  paintRating(painter);
}

// A tile both selected and multi-selected gets the right strip and the check badge; the left strip
// is for multi-selection alone.
void ThumbnailTile::paintMarks(QPainter& painter) const {
  if (selected_) painter.fillRect(QRect(width() - 2, 0, 2, height()), kAccent);
  if (multiSelected_ && !selected_) painter.fillRect(QRect(0, 0, 3, height()), kAccent);
  if (!multiSelected_) return;
  const QRectF badge(7, 6, 16, 16);
  painter.setPen(Qt::NoPen);
  painter.setBrush(kAccent);
  painter.drawEllipse(badge);
  paintIcon(painter, badge, QStringLiteral("check"), 12, Qt::white);
}

void ThumbnailTile::paintRating(QPainter& painter) const {
  if (rating_ <= 0) return;
  QFont font = painter.font();
  font.setPixelSize(10);
  font.setBold(true);
  const QString number = QString::number(rating_);
  const int textWidth = QFontMetrics(font).horizontalAdvance(number);
  const QRect area = pictureArea(rect());
  // A number 6 wide gives a badge 24 wide; the star's side takes 13 and the right padding 2, which
  // leaves 9 for the number.
  const QRectF badge(area.right() - textWidth - 20, area.bottom() - 16, textWidth + 18, 14);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0, 0, 0, 0xB0));
  painter.drawRoundedRect(badge, 3, 3);
  paintIcon(painter, QRectF(badge.left() + 1, badge.top(), 12, badge.height()),
            QStringLiteral("star"), 11, kGold);
  painter.setFont(font);
  painter.setPen(kGold);
  painter.drawText(badge.adjusted(13, 0, -2, 0), Qt::AlignCenter, number);
}

void ThumbnailTile::mouseReleaseEvent(QMouseEvent* event) {
  // Qt sends the release to the widget that was pressed, wherever the pointer is by then, so
  // letting go outside the tile cancels the click.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
    emit clicked(tileClickFor(event->modifiers()));
}

}  // namespace brumelin::app
