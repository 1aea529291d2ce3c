#pragma once
// The bar floating across the bottom of the full-screen view: the compact
// histogram, the before/after comparison, and at the right the zoom level,
// fit to window, 100 % and the (not yet available) export.

#include <QLabel>

#include "widgets/fullscreen/fullscreen_operations.h"
#include "widgets/fullscreen/glassmorphic_container.h"

namespace brumelin::app {

class BottomBarButton;
class ImageNotifier;
class ProviderContainer;

class FloatingBottomBar : public GlassmorphicContainer {
  Q_OBJECT

 public:
  static constexpr QSize kHistogramSize{120, 60};

  FloatingBottomBar(ProviderContainer& container, FullscreenOperations operations,
                    QWidget* parent = nullptr);

  // The compact histogram, 120 × 60 on the canvas's near-black.
  QWidget* histogramSlot() const { return histogramSlot_; }
  BottomBarButton* compareButton() const { return compare_; }
  QLabel* zoomLabel() const { return zoomLabel_; }
  BottomBarButton* fitButton() const { return fit_; }
  BottomBarButton* zoom100Button() const { return zoom100_; }
  BottomBarButton* exportButton() const { return export_; }

  // Shows the open photo's state again; also for a new canvas size.
  void showState();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  ImageNotifier& image_;
  FullscreenOperations operations_;
  QWidget* histogramSlot_;
  BottomBarButton* compare_;
  QLabel* zoomLabel_;
  BottomBarButton* fit_;
  BottomBarButton* zoom100_;
  BottomBarButton* export_;
};

}  // namespace brumelin::app
