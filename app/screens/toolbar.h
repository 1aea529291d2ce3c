#pragma once
// The bar below the selection strip: the sort selector, the before/after
// comparison, two selected photos side by side, the rating strip and the zoom group while a photo
// is open, and the export button.

#include <QWidget>

class QLabel;

namespace brumelin::app {

class HomeScreen;
class ToolbarButton;

class Toolbar : public QWidget {
  Q_OBJECT

 public:
  static constexpr int barHeight = 40;

  explicit Toolbar(HomeScreen& window, QWidget* parent = nullptr);

  ToolbarButton* compareButton() const { return compare_; }
  ToolbarButton* sideBySideButton() const { return sideBySide_; }
  QLabel* zoomLabel() const { return zoomLabel_; }
  QWidget* zoomGroup() const { return zoomGroup_; }

 private:
  QWidget* buildZoomGroup();
  ToolbarButton* addZoomButton(QLayout* layout, const QString& icon, const QString& toolTip,
                               void (HomeScreen::*zoom)());
  void refresh();

  HomeScreen& window_;
  ToolbarButton* compare_;
  ToolbarButton* sideBySide_;
  QWidget* ratingStrip_;
  QWidget* zoomGroup_;
  QLabel* zoomLabel_;
};

}  // namespace brumelin::app
