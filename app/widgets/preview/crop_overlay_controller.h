#pragma once
// Lets the crop toolbar reach the crop overlay, which comes and goes with
// crop mode: the overlay registers itself while it lives, and the toolbar's
// commands do nothing while none is there.

namespace brumelin::app {

class CropOverlay;

class CropOverlayController {
 public:
  void attach(CropOverlay& overlay) { overlay_ = &overlay; }
  // Only the registered overlay can take itself off.
  void detach(const CropOverlay& overlay) {
    if (overlay_ == &overlay) overlay_ = nullptr;
  }
  CropOverlay* overlay() const { return overlay_; }

  // Stores the rectangle being edited as the photo's crop.
  void commit() const;
  // Back to the whole frame, and the photo's crop removed.
  void reset() const;

 private:
  CropOverlay* overlay_ = nullptr;
};

}  // namespace brumelin::app
