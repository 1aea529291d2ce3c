#pragma once
// The crop tool over the canvas. It shades what the crop cuts away, lets the
// user drag the corners, the edges or the whole rectangle (keeping the ratio
// chosen in the drop-down at its top, or freely), and zooms the canvas with
// the plain wheel. The rectangle stays here while the user works: the edit
// state hears of it only through `commit` and `reset`, never mid-drag.
//
// It lies over its parent (the canvas) and follows its size; it shares the
// canvas's view transform and redraws when that changes.

#include <QPointF>
#include <QRectF>
#include <QWidget>
#include <optional>

#include "models/crop_rect.h"
#include "widgets/preview/aspect_dropdown.h"
#include "widgets/preview/crop_geometry.h"
#include "widgets/preview/crop_painter.h"

namespace brumelin::app {

class CropOverlayController;
class CurrentEditParamsNotifier;
class EditNotifier;
class ProviderContainer;
class ViewTransform;

class CropOverlay : public QWidget {
  Q_OBJECT

 public:
  static constexpr int dropdownTopGap = 8;

  // `imageAspect` is the width / height of the whole-frame preview.
  CropOverlay(ProviderContainer& container, CropOverlayController& controller,
              ViewTransform& transform, double imageAspect, QWidget* parent);
  ~CropOverlay() override;

  const CropRect& crop() const { return crop_; }
  std::optional<CropHandle> activeHandle() const { return activeHandle_; }
  std::optional<double> lockedAspect() const { return lockedAspect_; }
  double imageAspect() const { return imageAspect_; }
  AspectDropdown& aspectDropdown() const { return *dropdown_; }
  // The photo as displayed, and the crop on it, in this widget's coordinates.
  QRectF imageRect() const;
  QRectF cropRectOnScreen() const { return cropOnScreen(crop_, imageRect()); }

  // The whole frame is stored as no crop at all.
  void commit();
  // Back to the whole frame, and the photo's crop removed.
  void reset();
  void onPresetSelected(const AspectPreset& preset);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  void setCrop(const CropRect& crop);
  // The photo's stored crop when it changed, unless a drag is under way.
  void takeCropFromPhoto();
  void repaintIfChanged();
  void showCursorFor(QPointF pointer);

  EditNotifier& edit_;
  CurrentEditParamsNotifier& params_;
  CropOverlayController& controller_;
  ViewTransform& transform_;
  double imageAspect_;
  CropRect crop_;
  std::optional<CropHandle> activeHandle_;
  std::optional<double> lockedAspect_;
  QPointF lastPointer_;
  // The photo's crop as last taken over.
  std::optional<CropRect> storedCrop_;
  // What is on screen.
  std::optional<CropPainter> painter_;
  AspectDropdown* dropdown_;
};

}  // namespace brumelin::app
