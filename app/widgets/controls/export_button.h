#pragma once
// The toolbar's way into the export dialog: an upload icon and "Export", or
// a turning spinner and "Exporting…" while an export runs. It can be pressed
// while a photo is open and no export runs; the window opens the dialog on
// `clicked`.

#include "widgets/controls/accent_button.h"

namespace brumelin::app {

class ProviderContainer;

class ExportButton : public AccentButton {
  Q_OBJECT

 public:
  static constexpr int buttonHeight = 28;

  explicit ExportButton(ProviderContainer& container, QWidget* parent = nullptr);

  QSize sizeHint() const override;

 private:
  void refresh();

  ProviderContainer& container_;
};

}  // namespace brumelin::app
