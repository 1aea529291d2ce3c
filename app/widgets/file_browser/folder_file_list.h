#pragma once
// The folder's photos by file name, until the thumbnail browser takes this
// place: the list follows the browser's files and focused photo, and a click
// selects a photo (the window then opens it).

#include <QListWidget>

namespace brumelin::app {

class ProviderContainer;
class FileBrowserNotifier;

class FolderFileList : public QListWidget {
  Q_OBJECT

 public:
  FolderFileList(ProviderContainer& container, QWidget* parent = nullptr);

 private:
  void showState();

  FileBrowserNotifier& browser_;
  QStringList shownFiles_;
};

}  // namespace brumelin::app
