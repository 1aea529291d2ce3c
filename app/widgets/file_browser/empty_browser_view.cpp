/*
 * Lays out an icon, a text and a button in one column and switches them between three states. The
 * constructor enters the no-folder state itself, so the view has something to show before a caller
 * picks a state. Both show methods set the icon, the text and the button's visibility together, so
 * they can be called in any order and nothing of the earlier state is left over.
 */
#include "widgets/file_browser/empty_browser_view.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "widgets/file_browser/browser_style.h"
#include "widgets/theme/icons.h"

namespace brumelin::app {

using namespace browser_style;

EmptyBrowserView::EmptyBrowserView(QWidget* parent)
    : QWidget(parent),
      icon_(new QLabel),
      message_(new QLabel),
      openFolder_(new QPushButton(QStringLiteral("Open Folder"))) {
  message_->setAlignment(Qt::AlignCenter);
  message_->setWordWrap(true);
  QFont font = message_->font();
  font.setPixelSize(11);
  message_->setFont(font);
  QPalette colours = message_->palette();
  colours.setColor(QPalette::WindowText, kDimText);
  message_->setPalette(colours);
  icon_->setAlignment(Qt::AlignCenter);
  openFolder_->setCursor(Qt::PointingHandCursor);
  connect(openFolder_, &QPushButton::clicked, this, &EmptyBrowserView::openFolderRequested);

  // The three widgets were made without a parent; adding them to this layout hands them to the
  // view, which deletes them.
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(6, 0, 6, 0);
  column->setSpacing(10);
  // This stretch and its twin below the button share the spare height, which keeps the group
  // centred.
  column->addStretch();
  column->addWidget(icon_);
  column->addWidget(message_);
  column->addWidget(openFolder_, 0, Qt::AlignHCenter);
  column->addStretch();
  showFolderOpen(false);
}

void EmptyBrowserView::showFolderOpen(bool folderOpen) {
  const QString iconName =
      folderOpen ? QStringLiteral("hide_image") : QStringLiteral("folder_open");
  icon_->setPixmap(iconOf(iconName, 40, kMutedIcon).pixmap(40, 40));
  message_->setText(folderOpen ? QStringLiteral("No ARW files\nfound in this folder")
                               : QStringLiteral("Open a folder\nto browse ARW files"));
  openFolder_->setVisible(!folderOpen);
}

void EmptyBrowserView::showFilteredOut(const QString& filterLabel) {
  icon_->setPixmap(iconOf(QStringLiteral("filter_alt"), 40, kMutedIcon).pixmap(40, 40));
  message_->setText(QStringLiteral("No photos match\n\"%1\"").arg(filterLabel));
  openFolder_->setVisible(false);
}

}  // namespace brumelin::app
