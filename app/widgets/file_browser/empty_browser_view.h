#pragma once
// What the browser column shows without photos: an invitation to open a
// folder, or word that the open folder holds none.

#include <QWidget>

class QLabel;
class QPushButton;

namespace brumelin::app {

class EmptyBrowserView : public QWidget {
  Q_OBJECT

 public:
  explicit EmptyBrowserView(QWidget* parent = nullptr);

  QLabel* message() const { return message_; }
  QPushButton* openFolderButton() const { return openFolder_; }

  void showFolderOpen(bool folderOpen);
  // The folder has photos, but none passes the rating filter of this label.
  void showFilteredOut(const QString& filterLabel);

 signals:
  void openFolderRequested();

 private:
  QLabel* icon_;
  QLabel* message_;
  QPushButton* openFolder_;
};

}  // namespace brumelin::app
