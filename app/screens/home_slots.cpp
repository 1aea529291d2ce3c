/*
 * Builds the concrete widgets behind the slots: each call allocates a new one under the given
 * parent and keeps no pointer to it, so a second call gives a second widget. The widget headers
 * stay here because `new` needs complete types, while callers manage with forward declarations or
 * a Qt base class.
 */
#include "screens/home_slots.h"

#include "widgets/adjustments/adjustment_panel.h"
#include "widgets/controls/export_button.h"
#include "widgets/file_browser/file_browser_panel.h"
#include "widgets/file_browser/rating_filter_dropdown.h"
#include "widgets/file_browser/rating_strip.h"
#include "widgets/file_browser/selection_strip.h"
#include "widgets/file_browser/sensitivity_dropdown.h"
#include "widgets/file_browser/sort_dropdown.h"
#include "widgets/preview/crop_toolbar.h"

namespace brumelin::app {
// The transform comes from the caller because the crop overlay must follow the same zoom and pan
// as the canvas.
ImageCanvas* makeCanvas(ProviderContainer& container, ViewTransform* transform, QWidget* parent) {
  return new ImageCanvas(container, transform, parent);
}

FileBrowserPanel* makeFileBrowserPanel(ProviderContainer& container, QWidget* parent) {
  return new FileBrowserPanel(container, parent);
}

AdjustmentPanel* makeAdjustmentPanel(ProviderContainer& container, QWidget* parent) {
  return new AdjustmentPanel(container, parent);
}

SelectionStrip* makeSelectionStrip(ProviderContainer& container, QWidget* parent) {
  return new SelectionStrip(container, parent);
}

// The container goes unused, since this toolbar is built from its parent alone.
CropToolbar* makeCropToolbar(ProviderContainer&, QWidget* parent) {
  return new CropToolbar(parent);
}

QWidget* makeSortSelector(ProviderContainer& container, QWidget* parent) {
  return new SortDropdown(container, parent);
}

QWidget* makeRatingFilterSelector(ProviderContainer& container, QWidget* parent) {
  return new RatingFilterDropdown(container, parent);
}

QWidget* makeSensitivitySelector(ProviderContainer& container, QWidget* parent) {
  return new SensitivityDropdown(container, parent);
}

QWidget* makeRatingStrip(ProviderContainer& container, QWidget* parent) {
  return new RatingStrip(container, parent);
}

// A replacement must still derive from QAbstractButton, not merely QWidget.
QAbstractButton* makeExportButton(ProviderContainer& container, QWidget* parent) {
  return new ExportButton(container, parent);
}

}  // namespace brumelin::app
