#pragma once
// A drop-down of fixed choices for one value of a holder's state: it shows
// the value whenever the holder changes (under a signal blocker, so showing
// is never taken for choosing) and hands the user's pick to the holder.

#include <QComboBox>
#include <functional>

namespace brumelin::app {

class StateHolder;

class ChoiceDropdown : public QComboBox {
  Q_OBJECT

 public:
  struct Choices {
    QStringList texts;
    QIcon icon;  // before every entry; none when null
    QString toolTip;
    std::function<int()> shownIndex;        // of the holder's value among `texts`
    std::function<void(int index)> choose;  // an index of `texts`
  };

  ChoiceDropdown(StateHolder& holder, Choices choices, QWidget* parent = nullptr);

 private:
  void showState();

  Choices choices_;
};

}  // namespace brumelin::app
