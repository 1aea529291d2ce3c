#pragma once
// One colour band of the HSL panel as a chip: a dot of the band's colour over
// its short name. The chosen band's chip is washed in its colour and framed
// by it; the others are dark with a thin grey frame.

#include <QAbstractButton>
#include <QColor>

#include "models/hsl_params.h"

namespace brumelin::app {

// "Red", "Org", "Yel", "Grn", "Aqu", "Blu", "Pur", "Mag".
QString hslBandLabel(HslColor band);
QColor hslBandColor(HslColor band);

class HslBandChip : public QAbstractButton {
  Q_OBJECT

 public:
  static constexpr int kHeight = 28;
  static constexpr double kSelectedWash = 0.35;

  explicit HslBandChip(HslColor band, QWidget* parent = nullptr);

  HslColor band() const { return band_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  HslColor band_;
};

}  // namespace brumelin::app
