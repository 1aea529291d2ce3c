/*
 * Paints the chip that marks a group's sharpest photo and supplies its word, leaving the caller's
 * painter as it was.
 */
#include "widgets/file_browser/sharpest_badge.h"

#include <QFontMetrics>
#include <QPainter>
#include <QString>

#include "widgets/theme/icons.h"

namespace brumelin::app {
namespace {

const QColor kBadgeFill{0x2E, 0x7D, 0x32, 230};
constexpr int kHeight = 15;
constexpr int kGlyph = 11;

}  // namespace

const QString& sharpestText() {
  static const QString text = QStringLiteral("Sharpest");
  return text;
}

void paintSharpestBadge(QPainter& painter, const QRect& area, bool withText) {
  QFont font = painter.font();
  font.setPixelSize(10);
  font.setBold(true);
  // Measured with the badge's own font, not the painter's; the 4 extra pixels are the margin after
  // the word.
  const int textWidth = withText ? QFontMetrics(font).horizontalAdvance(sharpestText()) + 4 : 0;
  // QRect::bottom() is the last row inside: for an area of rows 0 to 99 the chip spans 82 to 97,
  // leaving 3 pixels below, as at the left.
  const QRectF chip(area.left() + 3, area.bottom() - kHeight - 2, kHeight + textWidth, kHeight);
  painter.save();
  painter.setPen(Qt::NoPen);
  painter.setBrush(kBadgeFill);
  painter.drawRoundedRect(chip, kHeight / 2.0, kHeight / 2.0);
  paintIcon(painter, QRectF(chip.left(), chip.top(), kHeight, kHeight),
            QStringLiteral("center_focus_strong"), kGlyph, Qt::white);
  if (withText) {
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(chip.adjusted(kHeight, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft,
                     sharpestText());
  }
  painter.restore();
}

}  // namespace brumelin::app
