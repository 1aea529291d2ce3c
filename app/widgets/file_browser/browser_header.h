#pragma once
// The top of the browser column, 40 high: "FILES" and the open-folder button.

#include <QWidget>

namespace brumelin::app {

class IconButton;

class BrowserHeader : public QWidget {
  Q_OBJECT

 public:
  explicit BrowserHeader(QWidget* parent = nullptr);

  IconButton* openFolderButton() const { return openFolder_; }

 signals:
  void openFolderRequested();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  IconButton* openFolder_;
};

}  // namespace brumelin::app
