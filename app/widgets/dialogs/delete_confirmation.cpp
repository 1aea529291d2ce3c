/*
 * Words the question for a list of files and opens it as a confirmation box. Both the title and
 * the text depend on whether there is one target or several, and the text also on whether the
 * trash can take them. The answer is handled by the base class's openAsking.
 */
#include "widgets/dialogs/delete_confirmation.h"

#include <QFileInfo>

#include "utils/trash.h"

namespace brumelin::app {

QString deleteTitle(int count) {
  // 1 gives "Delete file?", 3 gives "Delete 3 files?".
  return count == 1 ? QStringLiteral("Delete file?")
                    : QStringLiteral("Delete %1 files?").arg(count);
}

QString deleteQuestion(const QStringList& targets, bool toTrash) {
  if (targets.size() == 1) {
    // Paths written with backslashes name their file the same way.
    const QString name = QFileInfo(QString(targets.first()).replace('\\', '/')).fileName();
    return toTrash
               ? name
               : name + QStringLiteral(
                            "\nThis volume has no trash: the file will be permanently deleted.");
  }
  return toTrash ? QStringLiteral("%1 files will be moved to the trash.").arg(targets.size())
                 : QStringLiteral("%1 files will be permanently deleted: this volume has no trash.")
                       .arg(targets.size());
}

DeleteConfirmation::DeleteConfirmation(QWidget* parent, const QString& title,
                                       const QString& question)
    : ConfirmationBox(parent, title, question, QStringLiteral("Delete")) {}

DeleteConfirmation* DeleteConfirmation::ask(QWidget* parent, const QStringList& targets,
                                            std::function<void()> confirmed) {
  return ask(parent, deleteTitle(int(targets.size())), targets, std::move(confirmed));
}

DeleteConfirmation* DeleteConfirmation::ask(QWidget* parent, const QString& title,
                                            const QStringList& targets,
                                            std::function<void()> confirmed) {
  auto* dialog =
      new DeleteConfirmation(parent, title, deleteQuestion(targets, trashAvailableForAll(targets)));
  // Cancelling needs no callback: the box closes and nothing else happens.
  dialog->openAsking(std::move(confirmed), {});
  return dialog;
}

}  // namespace brumelin::app
