#pragma once
// A question before a change that cannot be taken back by accident: "Cancel"
// and a red action button that has the focus. It does not block: the answer
// arrives as a call, and the box deletes itself once answered.

#include <QMessageBox>
#include <functional>

namespace brumelin::app {

class ConfirmationBox : public QMessageBox {
  Q_OBJECT

 public:
  // Opens window-modal over `parent`; `confirmed` runs only for the action,
  // `cancelled` (if given) for anything else.
  static ConfirmationBox* ask(QWidget* parent, const QString& title, const QString& question,
                              const QString& action, std::function<void()> confirmed,
                              std::function<void()> cancelled = {});

  QPushButton* actionButton() const { return actionButton_; }
  QPushButton* cancelButton() const { return cancelButton_; }

 protected:
  ConfirmationBox(QWidget* parent, const QString& title, const QString& question,
                  const QString& action);
  // Wires the answer and shows the box with the action focused.
  void openAsking(std::function<void()> confirmed, std::function<void()> cancelled);

 private:
  QPushButton* actionButton_;
  QPushButton* cancelButton_;
};

}  // namespace brumelin::app
