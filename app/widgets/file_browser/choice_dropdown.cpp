/*
 * Fills the list once from `choices_.texts`, then keeps it in step: a pick goes out through
 * `choose`, and the holder's `changed` signal comes back into `showState`.
 */
#include "widgets/file_browser/choice_dropdown.h"

#include <QSignalBlocker>

#include "providers/state_notifier.h"

namespace brumelin::app {

ChoiceDropdown::ChoiceDropdown(StateHolder& holder, Choices choices, QWidget* parent)
    : QComboBox(parent), choices_(std::move(choices)) {
  setToolTip(choices_.toolTip);
  setFocusPolicy(Qt::NoFocus);
  for (const QString& text : choices_.texts) addItem(choices_.icon, text);
  // `activated` fires for the user's picks alone, not for `setCurrentIndex`.
  connect(this, &QComboBox::activated, this, [this](int index) {
    if (index >= 0 && index < count()) choices_.choose(index);
  });
  connect(&holder, &StateHolder::changed, this, &ChoiceDropdown::showState);
  showState();
}

void ChoiceDropdown::showState() {
  const QSignalBlocker quiet(this);
  setCurrentIndex(choices_.shownIndex());
}

}  // namespace brumelin::app
