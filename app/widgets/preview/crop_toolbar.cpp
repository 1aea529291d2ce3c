/*
 * Builds the bar as one row, with the icon and hint on the left and the buttons on the right, and
 * passes the buttons' clicks on as its own signals. It holds no crop state.
 */
#include "widgets/preview/crop_toolbar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "widgets/adjustments/panel_style.h"
#include "widgets/theme/icons.h"
#include "widgets/theme/theme.h"

namespace brumelin::app {
namespace {

constexpr int kIconPixels = 18;
constexpr int kHintPixels = 12;

QLabel* cropIcon() {
  auto* icon = new QLabel;
  icon->setPixmap(
      iconOf(QStringLiteral("crop"), kIconPixels, theme::accent).pixmap(kIconPixels, kIconPixels));
  return icon;
}

QLabel* hint() {
  auto* label =
      new QLabel(QStringLiteral("Drag corners to crop. Choose ratio from dropdown above."));
  QFont font = label->font();
  font.setPixelSize(kHintPixels);
  label->setFont(font);
  // Changes a copy of the label's palette, so its other colours stay; `WindowText` is the role a
  // label draws its text with.
  QPalette colours = label->palette();
  colours.setColor(QPalette::WindowText, panel_style::kLabel);
  label->setPalette(colours);
  return label;
}

QPushButton* greenApplyButton() {
  auto* button = new QPushButton(QStringLiteral("Apply Crop"));
  button->setObjectName(QStringLiteral("applyCropButton"));
  // The first placeholder takes the theme's colour, the second a version a quarter brighter for
  // the pointer resting on the button.
  button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none;"
                                       " border-radius: 4px; padding: 5px 14px; font-weight: 600; }"
                                       "QPushButton:hover { background: %2; }")
                            .arg(theme::success.name(), theme::success.lighter(125).name()));
  return button;
}

}  // namespace

CropToolbar::CropToolbar(QWidget* parent)
    : QWidget(parent),
      cancel_(new QPushButton(QStringLiteral("Cancel"))),
      apply_(greenApplyButton()) {
  setObjectName(QStringLiteral("cropToolbar"));
  setFixedHeight(barHeight);
  cancel_->setObjectName(QStringLiteral("cancelCropButton"));
  for (QPushButton* button : {cancel_, apply_}) {
    button->setCursor(Qt::PointingHandCursor);
    // A click then leaves the keyboard focus where it was, and Tab passes the buttons by.
    button->setFocusPolicy(Qt::NoFocus);
  }
  // The buttons and labels were made without a parent; adding them to this layout makes them
  // children of the bar, which deletes them.
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(12, 0, 12, 0);
  row->setSpacing(8);
  row->addWidget(cropIcon());
  row->addWidget(hint());
  // Takes up the spare width, which pushes the buttons to the right edge.
  row->addStretch(1);
  row->addWidget(cancel_);
  row->addWidget(apply_);
  connect(cancel_, &QPushButton::clicked, this, &CropToolbar::cancelRequested);
  connect(apply_, &QPushButton::clicked, this, &CropToolbar::applyRequested);
}

}  // namespace brumelin::app
