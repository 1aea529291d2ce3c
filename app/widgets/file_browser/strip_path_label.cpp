/*
 * Draws a path shortened at its start with a copy glyph right behind it, and puts the full path on
 * the clipboard on a left click. Sizing, shortening and painting all reserve the same room for the
 * glyph.
 */
#include "widgets/file_browser/strip_path_label.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>

#include "widgets/file_browser/browser_style.h"
#include "widgets/file_browser/delayed_tool_tip.h"
#include "widgets/theme/icons.h"

namespace brumelin::app {
namespace {

constexpr int kCopyIconSize = 12;
constexpr int kIconGap = 4;

}  // namespace

using namespace browser_style;

// The width can come in negative when the label is narrower than the glyph's room, hence the floor
// of 0.
QString pathCutAtStart(const QString& path, const QFontMetrics& metrics, int width) {
  return metrics.elidedText(path, Qt::ElideLeft, std::max(0, width));
}

StripPathLabel::StripPathLabel(QWidget* parent) : QWidget(parent) {
  QFont small = font();
  small.setPixelSize(11);
  setFont(small);
  setCursor(Qt::PointingHandCursor);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  new DelayedToolTip(this, kRowToolTipMs);
}

void StripPathLabel::setPath(const QString& path) {
  // The strip sets the path on every browser change, so an equal one must not cost a new layout
  // and repaint.
  if (path == path_) return;
  path_ = path;
  setToolTip(path.isEmpty() ? QString() : path + QStringLiteral("\n(click to copy)"));
  updateGeometry();
  update();
}

// Leaves out 12 + 4 = 16 pixels: at a width of 200 the text gets 184, and the glyph after it still
// ends within 200.
QRect StripPathLabel::textArea() const {
  return rect().adjusted(0, 0, -(kCopyIconSize + kIconGap), 0);
}

QString StripPathLabel::shownText() const {
  return pathCutAtStart(path_, fontMetrics(), textArea().width());
}

QSize StripPathLabel::sizeHint() const {
  return {fontMetrics().horizontalAdvance(path_) + kCopyIconSize + kIconGap, 22};
}

// Far below sizeHint(), so that a layout can squeeze a long path to 40 pixels.
QSize StripPathLabel::minimumSizeHint() const { return {kCopyIconSize + kIconGap + 24, 22}; }

void StripPathLabel::paintEvent(QPaintEvent*) {
  if (path_.isEmpty()) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QString text = shownText();
  painter.setPen(kDimText);
  painter.drawText(textArea(), Qt::AlignVCenter | Qt::AlignLeft, text);
  const int textWidth = fontMetrics().horizontalAdvance(text);
  const QRectF icon(textWidth + kIconGap, 0, kCopyIconSize, height());
  paintIcon(painter, icon, QStringLiteral("content_copy"), kCopyIconSize, kDimText);
}

void StripPathLabel::mouseReleaseEvent(QMouseEvent* event) {
  if (path_.isEmpty() || event->button() != Qt::LeftButton) return;
  QGuiApplication::clipboard()->setText(path_);
  emit copied(path_);
}

}  // namespace brumelin::app
