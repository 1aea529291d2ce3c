#pragma once
// Deleting photos is always asked first: one file by its name, several by
// their count, with "Cancel" and a red "Delete" that has the focus. Photos go
// to the trash; where their volume has none, the question says the deletion
// is permanent. The question does not block: the answer arrives as a call.

#include <QStringList>
#include <functional>

#include "widgets/dialogs/confirmation_box.h"

namespace brumelin::app {

QString deleteTitle(int count);
// `toTrash`: whether the targets can go to the trash (else they go for good).
QString deleteQuestion(const QStringList& targets, bool toTrash);

class DeleteConfirmation : public ConfirmationBox {
  Q_OBJECT

 public:
  // Opens window-modal over `parent` and deletes itself when answered;
  // `confirmed` runs only for "Delete".
  static DeleteConfirmation* ask(QWidget* parent, const QStringList& targets,
                                 std::function<void()> confirmed);
  // The same question with another title (the strip's "Delete photo?").
  static DeleteConfirmation* ask(QWidget* parent, const QString& title, const QStringList& targets,
                                 std::function<void()> confirmed);

  QPushButton* deleteButton() const { return actionButton(); }

 private:
  DeleteConfirmation(QWidget* parent, const QString& title, const QString& question);
};

}  // namespace brumelin::app
