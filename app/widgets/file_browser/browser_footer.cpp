/*
 * Shows the count text and a delete button in one row, under a line drawn along the top edge.
 * `showCounts` takes its wording from the shared text functions, and a click on the button only
 * goes out as `deleteRequested`; deleting is left to whoever listens.
 */
#include "widgets/file_browser/browser_footer.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

#include "widgets/adjustments/icon_button.h"
#include "widgets/file_browser/browser_style.h"
#include "widgets/file_browser/browser_texts.h"

namespace brumelin::app {

using namespace browser_style;

BrowserFooter::BrowserFooter(QWidget* parent)
    : QWidget(parent),
      count_(new QLabel),
      delete_(new IconButton(QStringLiteral("delete_outline"), deleteButtonToolTip(0))) {
  setFixedHeight(kFooterHeight);
  QFont font = count_->font();
  font.setPixelSize(11);
  count_->setFont(font);
  QPalette colours = count_->palette();
  colours.setColor(QPalette::WindowText, kDimText);
  count_->setPalette(colours);
  // Lets the label shrink below the width of its text, so a long count does not hold the column
  // wide.
  count_->setMinimumWidth(1);
  connect(delete_, &IconButton::clicked, this, &BrowserFooter::deleteRequested);

  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(10, 0, 2, 0);
  row->addWidget(count_, 1);
  row->addWidget(delete_);
}

void BrowserFooter::showCounts(int fileCount, int multiSelectedCount, bool hasSelection,
                               int folderCount) {
  count_->setText(footerText(fileCount, multiSelectedCount, folderCount));
  delete_->setVisible(hasSelection);
  delete_->setToolTip(deleteButtonToolTip(multiSelectedCount));
}

void BrowserFooter::paintEvent(QPaintEvent*) {
  QPainter(this).fillRect(QRect(0, 0, width(), 1), kDivider);
}

}  // namespace brumelin::app
