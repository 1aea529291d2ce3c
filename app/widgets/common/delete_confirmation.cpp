/*
 * Words the deletion messages and puts the question in a dialog that is shown without waiting, so
 * ask returns before the user has answered. The form of ask that takes a file list words the title
 * and question, then calls the other, which builds and shows the dialog. The returned pointer
 * holds only until the dialog closes, since closing deletes it.
 */
#include "widgets/common/delete_confirmation.h"

#include <QFileInfo>
#include <QPushButton>

namespace brumelin::app {

QString deleteTitle(int count) {
  return count == 1 ? QStringLiteral("Delete file?") : QStringLiteral("Delete %1 files?").arg(count);
}

QString deleteQuestion(const QStringList& targets) {
  // Paths written with backslashes name their file the same way.
  if (targets.size() == 1) return QFileInfo(QString(targets.first()).replace('\\', '/')).fileName();
  // An empty list also comes here and reads "0 files".
  return QStringLiteral("%1 files will be permanently deleted.").arg(targets.size());
}

QString deletedText(int deleted) {
  return deleted == 1 ? QStringLiteral("Deleted 1 file") : QStringLiteral("Deleted %1 files").arg(deleted);
}

DeleteConfirmation::DeleteConfirmation(QWidget* parent, const QString& title, const QString& question)
    : QMessageBox(parent) {
  setWindowTitle(title);
  setText(title);
  setInformativeText(question);
  cancelButton_ = addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
  deleteButton_ = addButton(QStringLiteral("Delete"), QMessageBox::DestructiveRole);
  deleteButton_->setStyleSheet(
      QStringLiteral("QPushButton { background: #C62828; color: white; border-radius: 4px; padding: 6px 16px; }"
                     "QPushButton:focus { border: 2px solid #FFB4AB; }"));
  // Return presses Delete, while Escape counts as Cancel.
  setDefaultButton(deleteButton_);
  setEscapeButton(cancelButton_);
  // Nobody else owns the answered dialog; without this it would stay in memory until its parent is
  // destroyed.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowModality(Qt::WindowModal);
}

DeleteConfirmation* DeleteConfirmation::ask(QWidget* parent, const QStringList& targets,
                                            std::function<void()> confirmed) {
  return ask(parent, deleteTitle(int(targets.size())), deleteQuestion(targets), std::move(confirmed));
}

DeleteConfirmation* DeleteConfirmation::ask(QWidget* parent, const QString& title, const QString& question,
                                            std::function<void()> confirmed) {
  auto* dialog = new DeleteConfirmation(parent, title, question);
  // With the dialog as context, the connection and the function moved into it go away together
  // with the dialog. The comparison with deleteButton_ keeps Cancel from running the function.
  connect(dialog, &QMessageBox::buttonClicked, dialog, [dialog, confirmed = std::move(confirmed)](QAbstractButton* button) {
    if (button == dialog->deleteButton_) confirmed();
  });
  dialog->show();
  dialog->deleteButton_->setFocus();
  return dialog;
}

}  // namespace brumelin::app
