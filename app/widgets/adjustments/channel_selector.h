#pragma once
// The row of the tone curve's four channel buttons, "RGB", "R", "G" and "B",
// centred above the curve square. Choosing one asks for that channel; which
// channel is shown is the editor's to say.

#include <QWidget>
#include <vector>

#include "models/curve_points.h"

namespace brumelin::app {

class ChannelBtn;

class ChannelSelector : public QWidget {
  Q_OBJECT

 public:
  explicit ChannelSelector(QWidget* parent = nullptr);

  // Marks the shown channel without reporting it back.
  void setChannel(ToneChannel channel);
  ChannelBtn* button(ToneChannel channel) const;

 signals:
  void channelChosen(ToneChannel channel);

 private:
  std::vector<ChannelBtn*> buttons_;  // in channel order
};

}  // namespace brumelin::app
