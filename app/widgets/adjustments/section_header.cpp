/*
 * Draws the header by hand and turns its chevron. A left click only emits toggled; the owner
 * answers with setExpanded, which starts turn_, and each step of that animation stores angle_ and
 * asks for a repaint. paintEvent works from this stored state and from the buttons' positions,
 * which decide where the title ends.
 */
#include "widgets/adjustments/section_header.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>

#include "widgets/adjustments/header_button.h"
#include "widgets/adjustments/panel_style.h"
#include "widgets/theme/icons.h"

namespace brumelin::app {

using namespace panel_style;

namespace {

constexpr int kChevronBox = 16;
constexpr int kLeftInset = 8;
constexpr int kTitleInset = kLeftInset + kChevronBox + 6;

QFont titleFont(const QFont& base) {
  QFont font = base;
  font.setPixelSize(11);
  font.setWeight(QFont::DemiBold);
  font.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
  return font;
}

}  // namespace

SectionHeader::SectionHeader(const QString& title, bool expanded, bool withAuto, QWidget* parent)
    : QWidget(parent),
      title_(title),
      expanded_(expanded),
      angle_(angleFor(expanded)),
      reset_(new HeaderButton(QStringLiteral("Reset"))) {
  setFixedHeight(kHeight);
  setCursor(Qt::PointingHandCursor);
  setAttribute(Qt::WA_Hover);

  turn_.setDuration(kTurnMs);
  turn_.setEasingCurve(QEasingCurve::InOutQuad);
  connect(&turn_, &QVariantAnimation::valueChanged, this, [this](const QVariant& angle) {
    angle_ = angle.toDouble();
    update();
  });

  // The stretch pushes the buttons to the right, and the bottom margin of 1 keeps them off the
  // divider. Adding them to the row makes the header their parent.
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(kTitleInset, 0, kLeftInset, 1);
  row->setSpacing(6);
  row->addStretch(1);
  if (withAuto) {
    auto_ = new HeaderButton(QStringLiteral("Auto"));
    connect(auto_, &HeaderButton::clicked, this, &SectionHeader::autoClicked);
    row->addWidget(auto_);
  }
  connect(reset_, &HeaderButton::clicked, this, &SectionHeader::resetClicked);
  row->addWidget(reset_);
}

void SectionHeader::setExpanded(bool expanded) {
  if (expanded == expanded_) return;
  expanded_ = expanded;
  // start() does nothing on a running animation, hence the stop. Starting from angle_ avoids a
  // jump when a turn is reversed: collapsing at -40 runs from -40 to -90.
  turn_.stop();
  turn_.setStartValue(angle_);
  turn_.setEndValue(angleFor(expanded));
  turn_.start();
}

void SectionHeader::setChanged(bool changed) {
  if (changed == changed_) return;
  changed_ = changed;
  update();
}

QColor SectionHeader::titleColor() const { return changed_ ? kChangedTitle : kText; }

void SectionHeader::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  if (underMouse() && isEnabled()) painter.fillRect(rect(), kHover);
  painter.fillRect(QRectF(0, height() - 1, width(), 1), kDivider);

  const QPointF centre(kLeftInset + kChevronBox / 2.0, height() / 2.0);
  painter.save();
  painter.translate(centre);
  // Turned by -90 the glyph points right; restore() keeps the turn away from the title.
  painter.rotate(angle_);
  paintIcon(painter, QRectF(-kChevronBox / 2.0, -kChevronBox / 2.0, kChevronBox, kChevronBox),
            QStringLiteral("expand_more"), kChevronBox, kLabel);
  painter.restore();

  painter.setFont(titleFont(font()));
  painter.setPen(titleColor());
  // A hidden button's geometry may be stale, so only shown ones limit the title. With the leftmost
  // at 240 the title gets 240 - 30 - 6 = 204 pixels.
  const int buttonsLeft = auto_ && !auto_->isHidden() ? auto_->geometry().left()
                          : !reset_->isHidden()       ? reset_->geometry().left()
                                                      : width() - kLeftInset;
  const QRect titleBox(kTitleInset, 0, std::max(0, buttonsLeft - kTitleInset - 6), height() - 1);
  painter.drawText(titleBox, Qt::AlignLeft | Qt::AlignVCenter,
                   painter.fontMetrics().elidedText(title_, Qt::ElideRight, titleBox.width()));
}

void SectionHeader::mouseReleaseEvent(QMouseEvent* event) {
  // Releasing outside the header cancels the click.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
    emit toggled();
    return;
  }
  QWidget::mouseReleaseEvent(event);
}

}  // namespace brumelin::app
