/*
 * Builds a strip of fixed height with a title at the left and a button at the right, whose click
 * is passed on as a signal, so the owner decides how a folder is opened.
 */
#include "widgets/file_browser/browser_header.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

#include "widgets/adjustments/icon_button.h"
#include "widgets/file_browser/browser_style.h"

namespace brumelin::app {

using namespace browser_style;

BrowserHeader::BrowserHeader(QWidget* parent)
    : QWidget(parent),
      openFolder_(new IconButton(QStringLiteral("folder_open"), QStringLiteral("Open Folder"))) {
  setFixedHeight(kHeaderHeight);
  auto* title = new QLabel(QStringLiteral("FILES"));
  QFont font = title->font();
  font.setPixelSize(11);
  font.setBold(true);
  font.setLetterSpacing(QFont::AbsoluteSpacing, 1);
  title->setFont(font);
  QPalette colours = title->palette();
  colours.setColor(QPalette::WindowText, kTitle);
  title->setPalette(colours);
  connect(openFolder_, &IconButton::clicked, this, &BrowserHeader::openFolderRequested);

  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(10, 0, 4, 0);
  row->addWidget(title);
  // Takes all the spare width, which keeps the button at the right edge.
  row->addStretch();
  row->addWidget(openFolder_);
}

void BrowserHeader::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The divider is the lowest pixel row, y = 39 at a height of 40.
  painter.fillRect(QRect(0, height() - 1, width(), 1), kDivider);
}

}  // namespace brumelin::app
