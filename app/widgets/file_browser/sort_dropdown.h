#pragma once
// The toolbar's choice of the browser's order: name, newest first or
// highest rating first.

#include <QComboBox>

namespace brumelin::app {

class FileBrowserNotifier;
class ProviderContainer;
class RatingNotifier;

class SortDropdown : public QComboBox {
  Q_OBJECT

 public:
  explicit SortDropdown(ProviderContainer& container, QWidget* parent = nullptr);

 private:
  void showState();
  void choose(int entry);

  FileBrowserNotifier& browser_;
  RatingNotifier& ratings_;
};

}  // namespace brumelin::app
