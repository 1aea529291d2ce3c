// The window's crop mode beyond the toggle: the crop overlay over the canvas
// and the crop toolbar's two commands.
//
// A crop is measured on the whole frame, so the overlay must lie over the
// whole frame too, not over a preview that is already cropped: crop mode has
// the previews rendered with the crop left out and lays the overlay, with the
// ratio of such a preview, only once one is on screen. Leaving crop mode
// renders the photo as edited again.

#include "providers/image_provider.h"
#include "screens/home_screen.h"
#include "widgets/preview/crop_geometry.h"
#include "widgets/preview/crop_overlay.h"

namespace brumelin::app {

CropOverlay* HomeScreen::cropOverlay() const { return cropOverlay_; }

void HomeScreen::applyCrop() {
  cropController_.commit();
  if (cropMode_) toggleCropMode();
}

void HomeScreen::cancelCrop() {
  cropController_.reset();
  if (cropMode_) toggleCropMode();
}

void HomeScreen::showPhotoForCropMode() {
  image_.setCropLeftOut(cropMode_);
  placeCropOverlay();
  if (!photoOpen()) return;
  // Also takes the place of a refresh an "Apply Crop" has just asked for.
  previewTimer_.stop();
  refreshPreviewNow();
}

void HomeScreen::placeCropOverlay() {
  const ImageState& open = image_.state();
  const bool showable = cropMode_ && open.hasOpenPhoto();
  const double aspect = imageAspectOf(open.imageWidth, open.imageHeight);
  // Another photo, or the same one at another ratio (turned), starts afresh.
  if (cropOverlay_ && (!showable || cropOverlayPhoto_ != *open.filePath ||
                       (open.cropLeftOut && cropOverlay_->imageAspect() != aspect)))
    delete cropOverlay_;
  if (!showable) return;
  if (!cropOverlay_ && open.cropLeftOut) {
    cropOverlay_ = new CropOverlay(container_, cropController_, *viewTransform_, aspect, canvas_);
    cropOverlayPhoto_ = *open.filePath;
  }
  // A preview asked for before crop mode may still arrive with the crop in;
  // the rectangle waits, as it was, for the whole frame. Over the picture of
  // a photo still loading it would be the open photo's rectangle.
  if (cropOverlay_) cropOverlay_->setVisible(open.cropLeftOut && !open.standIn);
}

}  // namespace brumelin::app
