#pragma once
// Asks before photos are deleted for good: "Cancel", and a red "Delete"
// that has the focus when the dialog opens.

#include <QDialog>
#include <QStringList>

class QPushButton;

namespace brumelin::app {

class DeleteConfirmDialog : public QDialog {
  Q_OBJECT

 public:
  explicit DeleteConfirmDialog(const QStringList& targets, QWidget* parent = nullptr);

  const QStringList& targets() const { return targets_; }
  QPushButton* cancelButton() const { return cancel_; }
  QPushButton* deleteButton() const { return delete_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QStringList targets_;
  QPushButton* cancel_;
  QPushButton* delete_;
};

}  // namespace brumelin::app
