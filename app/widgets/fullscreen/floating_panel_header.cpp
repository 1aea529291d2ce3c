/*
 * Paints the panel's title band and reports drags on it, without moving anything itself. A left
 * press starts a drag, moves are passed on while it lasts, and the left release ends it; dragging_
 * ties the three together. The collapse button likewise only emits a signal: the look changes when
 * the owner calls setCollapsed.
 */
#include "widgets/fullscreen/floating_panel_header.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "widgets/adjustments/icon_button.h"
#include "widgets/adjustments/panel_style.h"
#include "widgets/fullscreen/glassmorphic_container.h"
#include "widgets/theme/icons.h"

namespace brumelin::app {
namespace {

const QColor kBand{255, 255, 255, 15};  // a touch lighter than the glass
constexpr int kGripIconPixels = 16;
// The title starts here, just right of the grip, whose area runs from 6 to 30.
constexpr int kTitleLeft = 32;

// The band's shape: rounded where it meets the panel's rounded corners.
QPainterPath bandShape(const QRectF& band, bool roundedBelow) {
  const double r = GlassmorphicContainer::kRadius;
  QPainterPath path;
  path.setFillRule(Qt::WindingFill);  // the two shapes add up, not cancel
  path.addRoundedRect(band, r, r);
  // The rectangle starts one radius below the top, so it fills the two lower corners and leaves
  // the upper ones round.
  if (!roundedBelow) path.addRect(band.adjusted(0, r, 0, 0));  // squares the lower corners
  return path.simplified();
}

}  // namespace

FloatingPanelHeader::FloatingPanelHeader(QWidget* parent)
    : QWidget(parent),
      collapse_(new IconButton(QStringLiteral("expand_less"), QStringLiteral("Collapse"))) {
  setFixedHeight(kHeight);
  setCursor(Qt::SizeAllCursor);
  // Without a cursor of its own the button would inherit the band's move cursor.
  collapse_->setCursor(Qt::PointingHandCursor);
  connect(collapse_, &QAbstractButton::clicked, this, &FloatingPanelHeader::collapseClicked);
  auto* row = new QHBoxLayout(this);
  // Only the button sits in the layout; grip and title are painted, so a press on them lands on
  // the header itself.
  row->setContentsMargins(kTitleLeft, 0, 4, 0);
  row->addStretch(1);
  row->addWidget(collapse_);
}

void FloatingPanelHeader::setCollapsed(bool collapsed) {
  // collapsed_ also decides the band's lower corners in paintEvent, hence the repaint besides the
  // new icon.
  collapsed_ = collapsed;
  collapse_->setIconName(collapsed ? QStringLiteral("expand_more") : QStringLiteral("expand_less"));
  collapse_->setToolTip(collapsed ? QStringLiteral("Expand") : QStringLiteral("Collapse"));
  update();
}

void FloatingPanelHeader::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // The half-pixel inset puts the antialiased edge inside the widget at the top and sides; the
  // bottom keeps the full height to meet the content below.
  painter.fillPath(bandShape(QRectF(rect()).adjusted(0.5, 0.5, -0.5, 0), collapsed_), kBand);
  paintIcon(painter, QRectF(6, 0, kTitleLeft - 8, height()), QStringLiteral("drag_indicator"),
            kGripIconPixels, panel_style::kDimText);
  QFont title = font();
  title.setPixelSize(12);
  title.setWeight(QFont::Bold);
  title.setLetterSpacing(QFont::AbsoluteSpacing, 1.0);
  painter.setFont(title);
  painter.setPen(panel_style::kText);
  painter.drawText(QRectF(kTitleLeft, 0, width() - kTitleLeft, height()),
                   Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("DEVELOP"));
}

void FloatingPanelHeader::mousePressEvent(QMouseEvent* event) {
  // Other buttons are ignored, which lets Qt offer the event to the parent widget.
  if (event->button() != Qt::LeftButton) return event->ignore();
  dragging_ = true;
  // Screen coordinates matter because the header moves along with the panel: a position relative
  // to it would shift under the pointer during the drag.
  emit dragStarted(event->globalPosition());
}

void FloatingPanelHeader::mouseMoveEvent(QMouseEvent* event) {
  // Moves also arrive while another button is held; without a left press first they are no drag.
  if (!dragging_) return event->ignore();
  emit dragMoved(event->globalPosition());
}

void FloatingPanelHeader::mouseReleaseEvent(QMouseEvent* event) {
  // Letting go of another button in the middle of a drag does not end it.
  if (event->button() != Qt::LeftButton || !dragging_) return event->ignore();
  dragging_ = false;
  emit dragEnded();
}

}  // namespace brumelin::app
