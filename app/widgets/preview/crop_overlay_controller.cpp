/*
 * Each command goes straight to the overlay registered at the moment of the call.
 */
#include "widgets/preview/crop_overlay_controller.h"

#include "widgets/preview/crop_overlay.h"

namespace brumelin::app {

void CropOverlayController::commit() const {
  if (overlay_) overlay_->commit();
}

void CropOverlayController::reset() const {
  if (overlay_) overlay_->reset();
}

}  // namespace brumelin::app
