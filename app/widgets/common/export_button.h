#pragma once
// The toolbar's way into the export dialog: an upload icon and "Export", or
// a turning spinner and "Exporting…" while an export runs. It can be pressed
// while a photo is open and no export runs; the window opens the dialog on
// `clicked`.

#include <QAbstractButton>

namespace brumelin::app {

class BusySpinner;
class ProviderContainer;

class ExportButton : public QAbstractButton {
  Q_OBJECT

 public:
  static constexpr int buttonHeight = 28;

  explicit ExportButton(ProviderContainer& container, QWidget* parent = nullptr);

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void refresh();
  QRectF iconBox() const;

  ProviderContainer& container_;
  BusySpinner* spinner_;
};

}  // namespace brumelin::app
