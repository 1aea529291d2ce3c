#pragma once
// The canvas's visible region drawn as a white outline over a thumbnail of
// the photo (the selection strip lays it over the current photo's tile).

#include <QRectF>
#include <QSizeF>
#include <QWidget>
#include <optional>

class QPainter;

namespace brumelin::app {

// Paints the region (0 … 1 photo coordinates) in a box of the given size.
void paintNavigatorRect(QPainter& painter, QSizeF box, const QRectF& region);

// A transparent overlay the size of the thumbnail; repaints only when its
// region changes and paints nothing without one.
class NavigatorRectPainter : public QWidget {
  Q_OBJECT

 public:
  explicit NavigatorRectPainter(QWidget* parent = nullptr);

  void setRegion(const std::optional<QRectF>& region);
  const std::optional<QRectF>& region() const { return region_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::optional<QRectF> region_;
};

}  // namespace brumelin::app
