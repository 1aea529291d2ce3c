/*
 * Builds the panel's header row and keeps its buttons in step with the photo, edit and histogram
 * state. Clicks go out to the notifiers or the editor sync and change nothing in the header
 * directly. When one of the three observed holders reports a change, showState derives every
 * enabled state, fill, icon and tooltip afresh, so the buttons need no memory of their own.
 */
#include "widgets/adjustments/panel_header.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

#include "providers/edit_provider.h"
#include "providers/histogram_provider.h"
#include "providers/image_provider.h"
#include "services/editor_sync.h"
#include "utils/future_chain.h"
#include "widgets/adjustments/chip.h"
#include "widgets/adjustments/icon_button.h"
#include "widgets/adjustments/panel_style.h"

namespace brumelin::app {

using namespace panel_style;

namespace {

QLabel* titleLabel() {
  auto* title = new QLabel(QStringLiteral("DEVELOP"));
  QFont font = title->font();
  font.setPixelSize(12);
  font.setWeight(QFont::Bold);
  font.setLetterSpacing(QFont::AbsoluteSpacing, 1.0);
  title->setFont(font);
  // A panel dragged narrower than the header's row cuts the title, not the buttons.
  title->setMinimumWidth(24);
  QPalette colours = title->palette();
  colours.setColor(QPalette::WindowText, kText);
  title->setPalette(colours);
  return title;
}

}  // namespace

PanelHeader::PanelHeader(ProviderContainer& container, QWidget* parent)
    : QWidget(parent),
      image_(container.read(imageProvider)),
      edit_(container.read(editProvider)),
      histogramState_(container.read(histogramProvider)),
      sync_(container.read(editorSyncProvider)),
      auto_(new Chip(QStringLiteral("Auto"))),
      blackAndWhite_(new Chip(QStringLiteral("B&W"))),
      undo_(new IconButton(QStringLiteral("undo"), QStringLiteral("Undo (Ctrl+Z)"))),
      redo_(new IconButton(QStringLiteral("redo"), QStringLiteral("Redo (Ctrl+Y)"))),
      reset_(
          new IconButton(QStringLiteral("restart_alt"), QStringLiteral("Reset all adjustments"))),
      histogram_(new IconButton(QStringLiteral("insert_chart"), QString())) {
  setFixedHeight(kHeight);

  connect(auto_, &Chip::clicked, this, &PanelHeader::runAutoEnhance);
  connect(blackAndWhite_, &Chip::clicked, this, &PanelHeader::toggleBlackAndWhite);
  connect(undo_, &IconButton::clicked, &edit_, &EditNotifier::undo);
  connect(redo_, &IconButton::clicked, &edit_, &EditNotifier::redo);
  connect(reset_, &IconButton::clicked, &edit_, &EditNotifier::resetAll);
  connect(histogram_, &IconButton::clicked, &histogramState_, &HistogramNotifier::toggleVisibility);

  auto* icons = new QHBoxLayout;
  icons->setSpacing(0);
  for (IconButton* button : {undo_, redo_, reset_, histogram_}) icons->addWidget(button);
  auto* row = new QHBoxLayout(this);
  // The bottom margin of 1 keeps the buttons off the divider line that paintEvent draws there.
  row->setContentsMargins(10, 0, 2, 1);
  row->setSpacing(6);
  row->addWidget(titleLabel());
  row->addWidget(auto_);
  row->addWidget(blackAndWhite_);
  row->addStretch(1);
  row->addLayout(icons);

  // The list type is spelled out because the three holders are of different classes and share only
  // the StateHolder base.
  for (StateHolder* holder : std::initializer_list<StateHolder*>{&image_, &edit_, &histogramState_})
    connect(holder, &StateHolder::changed, this, &PanelHeader::showState);
  // The signals report only later changes, so the state at construction has to be shown by hand.
  showState();
}

void PanelHeader::runAutoEnhance() { sync_.autoEnhanceOpenPhoto(); }

// The chip is not touched here: its fill follows the edit parameters once they report a change.
void PanelHeader::toggleBlackAndWhite() { sync_.toggleBlackAndWhite(); }

// Reads all three states whichever of them changed, so the order in which they report does not
// matter. Reset and the histogram button are left enabled throughout.
void PanelHeader::showState() {
  const bool photoOpen = image_.state().hasOpenPhoto();
  const bool monochrome = EditorSync::isBlackAndWhite(edit_.state().params);
  auto_->setEnabled(photoOpen);
  // Set even without a photo, since Chip leaves the fill out while it is disabled.
  auto_->setFill(kAutoFill);
  blackAndWhite_->setEnabled(photoOpen);
  // Filled means the parameters are black and white now, while the tooltip names what the next
  // click does.
  blackAndWhite_->setFill(monochrome ? std::optional<QColor>(kText) : std::nullopt);
  blackAndWhite_->setToolTip(monochrome ? QStringLiteral("Restore colour")
                                        : QStringLiteral("Convert to Black & White"));

  undo_->setEnabled(edit_.state().canUndo());
  redo_->setEnabled(edit_.state().canRedo());
  const bool histogramShown = histogramState_.state().isVisible;
  // The icon shows the present state, filled while the histogram is visible and outlined while
  // hidden; the tooltip again names the action.
  histogram_->setIconName(histogramShown ? QStringLiteral("insert_chart")
                                         : QStringLiteral("insert_chart_outlined"));
  histogram_->setToolTip(histogramShown ? QStringLiteral("Hide histogram")
                                        : QStringLiteral("Show histogram"));
}

void PanelHeader::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // One pixel along the bottom edge, y = 39 at the fixed height of 40.
  painter.fillRect(QRectF(0, height() - 1, width(), 1), kDivider);
}

}  // namespace brumelin::app
