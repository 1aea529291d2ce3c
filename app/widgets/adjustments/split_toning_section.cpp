/*
 * Links five sliders to the split-toning record of the edit holder. setParams stores the current
 * record in shown_ and moves the sliders silently; a slider moved by the user goes through write
 * or writeZone, which send a changed copy of shown_ to edit_. Neither of them updates shown_, so
 * the new settings have to come back through setParams before the next change builds on them.
 */
#include "widgets/adjustments/split_toning_section.h"

#include <QSignalBlocker>
#include <QVBoxLayout>

#include "providers/edit_provider.h"
#include "widgets/adjustments/adjustment_slider.h"
#include "widgets/adjustments/sub_label.h"

namespace brumelin::app {

namespace {

AdjustmentSlider* toneSlider(const QString& label, double min, double max) {
  return new AdjustmentSlider({.label = label, .min = min, .max = max});
}

}  // namespace

SplitToningSection::SplitToningSection(EditNotifier& edit, QWidget* parent)
    : QWidget(parent),
      edit_(edit),
      highlightsHue_(toneSlider(QStringLiteral("Hue"), 0, 360)),
      highlightsSaturation_(toneSlider(QStringLiteral("Saturation"), 0, 100)),
      shadowsHue_(toneSlider(QStringLiteral("Hue"), 0, 360)),
      shadowsSaturation_(toneSlider(QStringLiteral("Saturation"), 0, 100)),
      balance_(toneSlider(QStringLiteral("Balance"), -100, 100)) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(12, 6, 10, 10);
  column->setSpacing(2);
  column->addWidget(new SubLabel(QStringLiteral("Highlights")));
  column->addWidget(highlightsHue_);
  column->addWidget(highlightsSaturation_);
  column->addWidget(new SubLabel(QStringLiteral("Shadows")));
  column->addWidget(shadowsHue_);
  column->addWidget(shadowsSaturation_);
  column->addSpacing(6);
  column->addWidget(balance_);

  // These member pointers tell writeZone which half of the record a slider belongs to, so one
  // method serves both zones.
  const auto highlights = &SplitToning::highlights;
  const auto shadows = &SplitToning::shadows;
  connect(highlightsHue_, &AdjustmentSlider::valueChanged, this,
          [this, highlights](double v) { writeZone(highlights, {.hue = v}); });
  connect(highlightsSaturation_, &AdjustmentSlider::valueChanged, this,
          [this, highlights](double v) { writeZone(highlights, {.saturation = v}); });
  connect(shadowsHue_, &AdjustmentSlider::valueChanged, this,
          [this, shadows](double v) { writeZone(shadows, {.hue = v}); });
  connect(shadowsSaturation_, &AdjustmentSlider::valueChanged, this,
          [this, shadows](double v) { writeZone(shadows, {.saturation = v}); });
  connect(balance_, &AdjustmentSlider::valueChanged, this,
          [this](double v) { write({.balance = v}); });
}

void SplitToningSection::setParams(const EditParams& params) {
  shown_ = params.splitToning;
  const std::pair<AdjustmentSlider*, double> values[] = {
      {highlightsHue_, shown_.highlights.hue},
      {highlightsSaturation_, shown_.highlights.saturation},
      {shadowsHue_, shown_.shadows.hue},
      {shadowsSaturation_, shown_.shadows.saturation},
      {balance_, shown_.balance}};
  for (const auto& [slider, value] : values) {
    // Without the blocker, a valueChanged raised by setValue would write the settings being shown
    // back as an edit.
    const QSignalBlocker quiet(slider);
    slider->setValue(value);
  }
}

void SplitToningSection::write(const SplitToning::Changes& change) const {
  edit_.updateSplitToning(shown_.copyWith(change));
}

// Starts from the whole of shown_, so the other zone and the balance go along unchanged. With
// highlights at hue 30 and saturation 20, moving the hue to 40 sends 40 and 20. The parentheses
// are needed because .* binds more loosely than the call.
void SplitToningSection::writeZone(SplitToneZone SplitToning::*zone,
                                   const SplitToneZone::Changes& change) const {
  SplitToning next = shown_;
  next.*zone = (shown_.*zone).copyWith(change);
  edit_.updateSplitToning(next);
}

}  // namespace brumelin::app
