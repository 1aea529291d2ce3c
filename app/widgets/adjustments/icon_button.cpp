#include "widgets/adjustments/icon_button.h"

#include <QPainter>

#include "widgets/adjustments/panel_style.h"
#include "widgets/common/icons.h"

namespace brumelin::app {

using namespace panel_style;

IconButton::IconButton(const QString& iconName, const QString& toolTip, QWidget* parent)
    : QAbstractButton(parent), iconName_(iconName) {
  setToolTip(toolTip);
  setFixedSize(kSide, kSide);
  setCursor(Qt::PointingHandCursor);
  setAttribute(Qt::WA_Hover);
  setFocusPolicy(Qt::NoFocus);
}

void IconButton::setIconName(const QString& name) {
  iconName_ = name;
  update();
}

void IconButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  if (underMouse() && isEnabled()) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(kHover);
    painter.drawRoundedRect(QRectF(rect()), 4, 4);
  }
  paintIcon(painter, QRectF(rect()), iconName_, kIconPixels, isEnabled() ? kLabel : kDisabled);
}

}  // namespace brumelin::app
