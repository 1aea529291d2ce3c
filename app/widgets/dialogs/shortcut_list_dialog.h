#pragma once
// Help › Keyboard Shortcuts: the program's keys and what they do, read from
// the key table itself.

#include <QDialog>

class QTableWidget;

namespace brumelin::app {

class ShortcutListDialog : public QDialog {
  Q_OBJECT

 public:
  explicit ShortcutListDialog(QWidget* parent = nullptr);

  QTableWidget* table() const { return table_; }

 private:
  QTableWidget* table_;
};

}  // namespace brumelin::app
