#pragma once
// The "TONE CURVE" section's editor: the channel selector over the curve
// square. It shows the chosen channel of the current settings over that
// channel's histogram and writes the whole curve record back with only the
// shown channel replaced. The shown channel lives as long as the editor:
// a new editor starts on the master curve.

#include <QWidget>

#include "models/curve_points.h"

namespace brumelin::app {

class ChannelSelector;
class CurrentEditParamsNotifier;
class CurveSquare;
class EditNotifier;
class HistogramNotifier;
class ProviderContainer;

class ToneCurveEditor : public QWidget {
  Q_OBJECT

 public:
  explicit ToneCurveEditor(ProviderContainer& container, QWidget* parent = nullptr);

  ToneChannel channel() const { return channel_; }
  void showChannel(ToneChannel channel);

  ChannelSelector* channelSelector() const { return selector_; }
  CurveSquare* square() const { return square_; }

 private:
  void showCurve();
  void writeChannel(const CurveChannel& channel);

  CurrentEditParamsNotifier& params_;
  HistogramNotifier& histogram_;
  EditNotifier& edit_;
  ToneChannel channel_ = ToneChannel::master;
  ChannelSelector* selector_;
  CurveSquare* square_;
};

}  // namespace brumelin::app
