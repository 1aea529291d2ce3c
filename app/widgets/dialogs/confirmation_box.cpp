/*
 * Builds a message box with two buttons and turns the one pressed into one of two callbacks. The
 * constructor only sets the box up; openAsking connects the callbacks before it shows the box, and
 * ask does both for callers. A derived class can call the two steps itself.
 */
#include "widgets/dialogs/confirmation_box.h"

#include <QPushButton>

namespace brumelin::app {

ConfirmationBox::ConfirmationBox(QWidget* parent, const QString& title, const QString& question,
                                 const QString& action)
    : QMessageBox(parent) {
  setWindowTitle(title);
  setText(title);
  setInformativeText(question);
  cancelButton_ = addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
  actionButton_ = addButton(action, QMessageBox::DestructiveRole);
  actionButton_->setStyleSheet(QStringLiteral(
      "QPushButton { background: #C62828; color: white; border-radius: 4px; padding: 6px 16px; }"
      "QPushButton:focus { border: 2px solid #FFB4AB; }"));
  // Enter confirms and Escape cancels. Escape clicks the cancel button, so it takes the same path
  // through buttonClicked.
  setDefaultButton(actionButton_);
  setEscapeButton(cancelButton_);
  // The pointer that ask returns is valid only until the box closes.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowModality(Qt::WindowModal);
}

ConfirmationBox* ConfirmationBox::ask(QWidget* parent, const QString& title,
                                      const QString& question, const QString& action,
                                      std::function<void()> confirmed,
                                      std::function<void()> cancelled) {
  auto* box = new ConfirmationBox(parent, title, question, action);
  box->openAsking(std::move(confirmed), std::move(cancelled));
  return box;
}

void ConfirmationBox::openAsking(std::function<void()> confirmed, std::function<void()> cancelled) {
  connect(this, &QMessageBox::buttonClicked, this,
          [this, confirmed = std::move(confirmed),
           cancelled = std::move(cancelled)](QAbstractButton* button) {
            // The confirmed callback is called unchecked and must not be empty; the cancelled one
            // may be.
            if (button == actionButton_)
              confirmed();
            else if (cancelled)
              cancelled();
          });
  show();
  actionButton_->setFocus();
}

}  // namespace brumelin::app
