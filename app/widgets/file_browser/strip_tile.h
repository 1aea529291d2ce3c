#pragma once
// One photo of the selection strip: 60 wide, its embedded thumbnail centred
// and scaled down to fit over a dark ground, framed in the accent colour
// when it is the current photo, where the canvas's visible region is drawn
// over it; the green mark on the sharpest photo of a duplicate group.

#include <QImage>
#include <QWidget>
#include <optional>

namespace brumelin::app {

class NavigatorRectPainter;

class StripTile : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kWidth = 60;

  StripTile(const QString& path, QWidget* parent = nullptr);

  const QString& path() const { return path_; }
  bool isCurrent() const { return current_; }
  void setCurrent(bool current);
  bool isSharpest() const { return sharpest_; }
  void setSharpest(bool sharpest);
  // A null picture draws the grey image glyph.
  void setPicture(const QImage& picture);
  // Drawn only on the current photo's tile.
  void setVisibleRegion(const std::optional<QRectF>& region);
  const NavigatorRectPainter& navigator() const { return *navigator_; }

 signals:
  void clicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QRect pictureArea() const;
  void placeNavigator();

  QString path_;
  bool current_ = false;
  bool sharpest_ = false;
  QImage picture_;
  std::optional<QRectF> region_;
  NavigatorRectPainter* navigator_;
};

}  // namespace brumelin::app
