#pragma once
// A primary action as a filled accent button: an icon glyph and a label
// centred together, the icon replaced by a turning spinner while the action
// runs (the button is then normally disabled and drawn grey). The toolbar's
// export button and the subject section's detect button are this button.

#include <QAbstractButton>

namespace brumelin::app {

class BusySpinner;

class AccentButton : public QAbstractButton {
  Q_OBJECT

 public:
  static constexpr int kIconPixels = 16;

  AccentButton(const QString& iconName, int textPixels, QWidget* parent = nullptr);

  // Sets the text and keeps icon and text centred together.
  void setLabel(const QString& label);
  void setBusy(bool busy);
  bool isBusy() const;
  BusySpinner* spinner() const { return spinner_; }

  QSize sizeHint() const override;

 protected:
  // Padding, icon, gap and the text's width.
  int widthFor(const QString& label) const;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QRectF iconBox() const;
  void placeSpinner();

  QString iconName_;
  BusySpinner* spinner_;
};

}  // namespace brumelin::app
