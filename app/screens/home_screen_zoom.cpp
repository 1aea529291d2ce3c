// The window's zoom commands: they change only the view transform shared by
// the canvas and the crop overlay, and tell the open-photo holder the zoom
// level the toolbar prints; while two photos are side by side, their one
// transform instead. Nothing here asks the engine for a new preview.

#include "providers/image_provider.h"
#include "screens/home_screen.h"
#include "widgets/preview/side_by_side_view.h"
#include "widgets/preview/view_transform.h"
#include "widgets/preview/zoom_math.h"

namespace brumelin::app {

void HomeScreen::zoomIn() { zoomBy(kZoomInFactor); }

void HomeScreen::zoomOut() { zoomBy(kZoomOutFactor); }

void HomeScreen::zoomBy(double factor) {
  if (sideBySideShown()) {
    app::zoomBy(sideBySide_->viewTransform(), factor);
    return;
  }
  image_.setZoom(app::zoomBy(*viewTransform_, factor));
}

void HomeScreen::zoom100() {
  if (sideBySideShown()) return sideBySide_->zoom100();
  if (!photoOpen()) return;
  const ImageState& open = image_.state();
  if (const auto scale = zoomTo100(*viewTransform_, canvas_->viewportSize(), open.displayWidth(),
                                   open.displayHeight()))
    image_.setZoom(*scale);
}

void HomeScreen::resetZoom() {
  if (sideBySideShown()) return sideBySide_->viewTransform().setIdentity();
  resetViewTransform();
  image_.resetZoom();
}

void HomeScreen::resetViewTransform() { viewTransform_->setIdentity(); }

void HomeScreen::updateVisibleRegion() {
  const ImageState& open = image_.state();
  std::optional<QRectF> region;
  if (photoOpen())
    region = app::visibleRegion(canvas_->viewportSize(), open.displayWidth(), open.displayHeight(),
                                *viewTransform_);
  container_.read(visibleRegionProvider).setVisibleRegion(region);
}

}  // namespace brumelin::app
