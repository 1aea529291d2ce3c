#pragma once
// One button of the tone curve's channel selector: its label in the
// channel's colour on a dark ground while the channel is shown, grey
// otherwise.

#include <QAbstractButton>
#include <QColor>

#include "models/curve_points.h"

namespace brumelin::app {

class ChannelBtn : public QAbstractButton {
  Q_OBJECT

 public:
  ChannelBtn(ToneChannel channel, const QString& label, QWidget* parent = nullptr);

  ToneChannel channel() const { return channel_; }
  // What the label is drawn in now.
  QColor labelColor() const;

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  ToneChannel channel_;
};

}  // namespace brumelin::app
