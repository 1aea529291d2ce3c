/*
 * Draws one group of duplicate photos as a row: the shown photo's picture, a badge text and, if
 * set, the sharpest mark. The owner hands over the group through `setGroup` and the picture
 * separately through `setPicture`; each asks for a repaint only when something changed.
 * `paintEvent` then draws from the stored values alone.
 */
#include "widgets/file_browser/duplicate_group_row.h"

#include <QMouseEvent>
#include <QPainter>

#include "widgets/file_browser/browser_style.h"
#include "widgets/file_browser/browser_texts.h"
#include "widgets/file_browser/delayed_tool_tip.h"
#include "widgets/file_browser/sharpest_badge.h"
#include "widgets/file_browser/thumbnail_tile.h"

namespace brumelin::app {

using namespace browser_style;

DuplicateGroupRow::DuplicateGroupRow(QWidget* parent) : QWidget(parent) {
  setFixedHeight(kRowHeight);
  setCursor(Qt::PointingHandCursor);
  new DelayedToolTip(this, kRowToolTipMs);
}

void DuplicateGroupRow::setGroup(const QStringList& group, const QString& shownPath,
                                 const QString& badge, bool selected, bool sharpest) {
  if (group == group_ && shownPath == shownPath_ && badge == badge_ && selected == selected_ &&
      sharpest == sharpest_)
    return;
  group_ = group;
  shownPath_ = shownPath;
  badge_ = badge;
  selected_ = selected;
  sharpest_ = sharpest;
  const QString toolTip = duplicateRowToolTip(shownPath, int(group.size()));
  setToolTip(sharpest ? toolTip + QStringLiteral("  ·  ") + sharpestText().toLower() : toolTip);
  update();
}

void DuplicateGroupRow::setPicture(const TilePicture& picture) {
  if (picture == picture_) return;
  picture_ = picture;
  update();
}

void DuplicateGroupRow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
  // Later calls paint over earlier ones: ground, picture, accent bar on the right edge, then the
  // badges on top.
  painter.fillRect(rect(), selected_ ? kSelectedFill : kTileFill);
  paintTilePicture(painter, pictureArea(rect()), picture_);
  if (selected_) painter.fillRect(QRect(width() - 2, 0, 2, height()), kAccent);
  paintBadge(painter);
  if (sharpest_) paintSharpestBadge(painter, pictureArea(rect()), true);
}

void DuplicateGroupRow::paintBadge(QPainter& painter) const {
  QFont font = painter.font();
  font.setPixelSize(10);
  font.setBold(true);
  // Measured with the same font that is set on the painter below, or the badge would not fit its
  // text.
  const int textWidth = QFontMetrics(font).horizontalAdvance(badge_);
  const QRect area = pictureArea(rect());
  // The badge is 8 wider than its text and ends 2 before `area.right()`: a text 20 wide starts it
  // at right - 30 and makes it 28 wide.
  const QRectF badge(area.right() - textWidth - 10, area.top() + 3, textWidth + 8, 15);
  painter.setPen(Qt::NoPen);
  painter.setBrush(kDuplicateBadge);
  painter.drawRoundedRect(badge, 7, 7);
  painter.setFont(font);
  painter.setPen(Qt::white);
  painter.drawText(badge, Qt::AlignCenter, badge_);
}

void DuplicateGroupRow::mouseReleaseEvent(QMouseEvent* event) {
  // A release outside the row, after the pointer was dragged away, is no click.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
    emit clicked();
}

}  // namespace brumelin::app
