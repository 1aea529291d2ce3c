/*
 * Builds a modal question about a list of targets and keeps that list for the opener to read back.
 * Both buttons only end the dialog, as rejected or accepted; no file is touched here. The title
 * and the question are worded by shared functions.
 */
#include "widgets/file_browser/delete_confirm_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "widgets/common/delete_confirmation.h"
#include "widgets/file_browser/browser_style.h"
#include "widgets/file_browser/browser_texts.h"

namespace brumelin::app {

using namespace browser_style;

DeleteConfirmDialog::DeleteConfirmDialog(const QStringList& targets, QWidget* parent)
    : QDialog(parent),
      targets_(targets),
      cancel_(new QPushButton(QStringLiteral("Cancel"))),
      delete_(new QPushButton(QStringLiteral("Delete"))) {
  setModal(true);
  setWindowTitle(deleteTitle(int(targets.size())));
  // Reads the window title back, so the heading and the title bar show the same text.
  auto* title = new QLabel(windowTitle());
  QFont titleFont = title->font();
  titleFont.setPixelSize(16);
  titleFont.setBold(true);
  title->setFont(titleFont);
  auto* text = new QLabel(deleteQuestion(targets));
  text->setWordWrap(true);

  // The style removes the button's border, so the focus rule draws a white one to keep the focus
  // visible.
  delete_->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none;"
                                        " border-radius: 4px; padding: 6px 16px; }"
                                        "QPushButton:focus { border: 1px solid white; }")
                             .arg(kDeleteRed.name()));
  // The default button is the one Enter presses in a dialog.
  delete_->setDefault(true);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  connect(delete_, &QPushButton::clicked, this, &QDialog::accept);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cancel_);
  buttons->addWidget(delete_);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(24, 20, 24, 16);
  column->setSpacing(14);
  column->addWidget(title);
  column->addWidget(text);
  column->addLayout(buttons);
  setMinimumWidth(320);
}

void DeleteConfirmDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Done at each show and not in the constructor, so a dialog shown again also starts on this
  // button.
  delete_->setFocus();
}

}  // namespace brumelin::app
