#pragma once
// Asks before the other members of a duplicate group go to the trash (or for
// good, where their volume has none):
// the kept photo in green, the doomed ones listed in a short scrolling area,
// "Cancel" and "Delete others".

#include <QDialog>
#include <QStringList>

class QPushButton;

namespace brumelin::app {

class KeepThisDialog : public QDialog {
  Q_OBJECT

 public:
  KeepThisDialog(const QString& kept, const QStringList& others, QWidget* parent = nullptr);

  QPushButton* cancelButton() const { return cancel_; }
  QPushButton* deleteOthersButton() const { return deleteOthers_; }

 private:
  QPushButton* cancel_;
  QPushButton* deleteOthers_;
};

}  // namespace brumelin::app
