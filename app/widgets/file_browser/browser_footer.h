#pragma once
// The bottom of the browser column, 32 high: how many photos are listed or
// selected, and the delete button while a photo is selected.

#include <QWidget>

class QLabel;

namespace brumelin::app {

class IconButton;

class BrowserFooter : public QWidget {
  Q_OBJECT

 public:
  explicit BrowserFooter(QWidget* parent = nullptr);

  QLabel* countLabel() const { return count_; }
  IconButton* deleteButton() const { return delete_; }

  void showCounts(int fileCount, int multiSelectedCount, bool hasSelection, int folderCount = -1);

 signals:
  void deleteRequested();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QLabel* count_;
  IconButton* delete_;
};

}  // namespace brumelin::app
