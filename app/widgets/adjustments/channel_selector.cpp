/*
 * Builds one exclusive button per tone channel and turns a click into channelChosen, while
 * setChannel marks a channel from outside.
 */
#include "widgets/adjustments/channel_selector.h"

#include <QHBoxLayout>
#include <QSignalBlocker>

#include "widgets/adjustments/channel_btn.h"

namespace brumelin::app {

namespace {

QString labelOf(ToneChannel channel) {
  switch (channel) {
    case ToneChannel::master:
      return QStringLiteral("RGB");
    case ToneChannel::red:
      return QStringLiteral("R");
    case ToneChannel::green:
      return QStringLiteral("G");
    case ToneChannel::blue:
      return QStringLiteral("B");
  }
  return {};
}

}  // namespace

ChannelSelector::ChannelSelector(QWidget* parent) : QWidget(parent) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(4);
  row->addStretch(1);
  for (ToneChannel channel : kToneChannels) {
    auto* button = new ChannelBtn(channel, labelOf(channel));
    // clicked comes from a click and not from setChecked, so marking a channel does not ask for it
    // again.
    connect(button, &ChannelBtn::clicked, this, [this, channel] { emit channelChosen(channel); });
    row->addWidget(button);
    buttons_.push_back(button);
  }
  row->addStretch(1);
  setChannel(ToneChannel::master);
}

void ChannelSelector::setChannel(ToneChannel channel) {
  ChannelBtn* shown = button(channel);
  const QSignalBlocker quiet(shown);
  shown->setChecked(true);
}

ChannelBtn* ChannelSelector::button(ToneChannel channel) const {
  // Works because the buttons were added in the order of kToneChannels, which must match the
  // enum's values counted from 0.
  return buttons_[static_cast<std::size_t>(channel)];
}

}  // namespace brumelin::app
