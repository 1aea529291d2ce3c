// The window's zoom commands: they change only the view transform shared by
// the canvas and the crop overlay, and tell the open-photo holder the zoom
// level the toolbar prints. Nothing here asks the engine for a new preview.

#include "providers/image_provider.h"
#include "screens/home_screen.h"
#include "widgets/preview/view_transform.h"
#include "widgets/preview/zoom_math.h"

namespace brumelin::app {

void HomeScreen::zoomIn() { zoomBy(1.25); }

void HomeScreen::zoomOut() { zoomBy(0.8); }

void HomeScreen::zoomBy(double factor) { image_.setZoom(app::zoomBy(*viewTransform_, factor)); }

void HomeScreen::zoom100() {
  if (!photoOpen()) return;
  const QSizeF viewport = canvas_->size();
  const ImageState& open = image_.state();
  const std::optional<double> scale = zoom100Scale(viewport, open.imageWidth, open.imageHeight);
  if (!scale) return;
  // About the viewport's centre, from the unpanned view.
  viewTransform_->setTransform(*scale, viewport.width() / 2 * (1 - *scale), viewport.height() / 2 * (1 - *scale));
  image_.setZoom(*scale);
}

void HomeScreen::resetZoom() {
  resetViewTransform();
  image_.resetZoom();
}

void HomeScreen::resetViewTransform() { viewTransform_->setIdentity(); }

void HomeScreen::updateVisibleRegion() {
  const ImageState& open = image_.state();
  std::optional<QRectF> region;
  if (photoOpen()) region = app::visibleRegion(canvas_->size(), open.imageWidth, open.imageHeight, *viewTransform_);
  container_.read(visibleRegionProvider).setVisibleRegion(region);
}

}  // namespace brumelin::app
