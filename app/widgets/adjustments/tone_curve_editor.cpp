/*
 * Keeps the curve square in step with the chosen channel, the current settings and the histogram:
 * a change in any of them runs showCurve, which hands the square a complete new picture. Edits go
 * the other way, from the square through writeChannel to the edit holder.
 */
#include "widgets/adjustments/tone_curve_editor.h"

#include <QVBoxLayout>

#include "providers/edit_provider.h"
#include "providers/histogram_provider.h"
#include "widgets/adjustments/channel_selector.h"
#include "widgets/adjustments/curve_square.h"

namespace brumelin::app {

ToneCurveEditor::ToneCurveEditor(ProviderContainer& container, QWidget* parent)
    : QWidget(parent),
      params_(container.read(currentEditParamsProvider)),
      histogram_(container.read(histogramProvider)),
      edit_(container.read(editProvider)),
      selector_(new ChannelSelector),
      square_(new CurveSquare) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(12, 6, 10, 10);
  column->setSpacing(8);
  column->addWidget(selector_);
  column->addWidget(square_);

  connect(selector_, &ChannelSelector::channelChosen, this, &ToneCurveEditor::showChannel);
  connect(square_, &CurveSquare::channelEdited, this, &ToneCurveEditor::writeChannel);
  connect(&params_, &StateHolder::changed, this, &ToneCurveEditor::showCurve);
  connect(&histogram_, &StateHolder::changed, this, &ToneCurveEditor::showCurve);
  // The holders' signals report later changes, so the first picture has to be asked for here.
  showCurve();
}

void ToneCurveEditor::showChannel(ToneChannel channel) {
  channel_ = channel;
  // Keeps the selector right when the channel is chosen from code and not by a click on it.
  selector_->setChannel(channel);
  showCurve();
}

void ToneCurveEditor::showCurve() {
  square_->setPainter({params_.state().toneCurve.channel(channel_).points(),
                       toneChannelColor(channel_), histogram_.state(), channel_});
}

// The record is read at the moment of the edit, not kept from the last drawing, so the other
// channels go back with their current values.
void ToneCurveEditor::writeChannel(const CurveChannel& channel) {
  edit_.updateToneCurve(params_.state().toneCurve.withChannel(channel_, channel));
}

}  // namespace brumelin::app
