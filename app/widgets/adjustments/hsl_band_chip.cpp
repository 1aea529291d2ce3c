/*
 * Paints one selectable colour band and supplies its name and colour from a single table. Both
 * lookups go through bandOf, so label, dot, wash and frame agree for a band, and the checked state
 * alone decides between the washed and the plain look.
 */
#include "widgets/adjustments/hsl_band_chip.h"

#include <QPainter>

#include "widgets/adjustments/panel_style.h"

namespace brumelin::app {

using namespace panel_style;

namespace {

struct Band {
  const char* label;
  QRgb colour;
};

// Indexed by the numeric value of HslColor, so the entries must stay in the order of that enum.
constexpr Band kBands[] = {
    {"Red", 0xFF4444}, {"Org", 0xFF8C00}, {"Yel", 0xFFE000}, {"Grn", 0x44CC44},
    {"Aqu", 0x00CCCC}, {"Blu", 0x4488FF}, {"Pur", 0xAA44FF}, {"Mag", 0xFF44AA},
};

const Band& bandOf(HslColor band) { return kBands[static_cast<int>(band)]; }

constexpr double kDotRadius = 3.0;

}  // namespace

QString hslBandLabel(HslColor band) { return QString::fromLatin1(bandOf(band).label); }

// The table's colours carry no alpha; fromRgb ignores it and makes them opaque.
QColor hslBandColor(HslColor band) { return QColor::fromRgb(bandOf(band).colour); }

HslBandChip::HslBandChip(HslColor band, QWidget* parent) : QAbstractButton(parent), band_(band) {
  setText(hslBandLabel(band));
  setAccessibleName(text());
  setCheckable(true);
  // Qt unchecks the other auto-exclusive buttons of the same parent, so the chips of one row must
  // share a parent.
  setAutoExclusive(true);
  styleSmallButton(*this, 9);
  // The eight chips share the row equally.
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setFixedHeight(kHeight);
}

QSize HslBandChip::sizeHint() const { return {30, kHeight}; }

QSize HslBandChip::minimumSizeHint() const { return {20, kHeight}; }

void HslBandChip::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor colour = hslBandColor(band_);
  QColor wash = colour;
  wash.setAlphaF(static_cast<float>(kSelectedWash));
  const double border = isChecked() ? 1.5 : 1.0;
  // Inset by half the pen width, 0.75 pixels when checked, so the border is not clipped.
  const QRectF frame = QRectF(rect()).adjusted(border / 2, border / 2, -border / 2, -border / 2);
  painter.setPen(QPen(isChecked() ? colour : kFrame, border));
  painter.setBrush(isChecked() ? wash : kRaised);
  painter.drawRoundedRect(frame, 4, 4);

  painter.setPen(Qt::NoPen);
  painter.setBrush(colour);
  painter.drawEllipse(QPointF(width() / 2.0, 8.0), kDotRadius, kDotRadius);
  painter.setPen(isChecked() ? QColor(Qt::white) : kDimText);
  // The dot ends at y = 11; the text takes 12 to 27 of the 28 pixels.
  painter.drawText(QRectF(0, 12, width(), height() - 13), Qt::AlignHCenter | Qt::AlignVCenter,
                   text());
}

}  // namespace brumelin::app
