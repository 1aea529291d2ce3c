#pragma once
// The shape of every state holder: one immutable record, replaced whole on
// each change, and one `changed` signal after every replacement. Views read
// `state()` when notified and never change the record.

#include <QObject>
#include <utility>

namespace brumelin::app {

class StateHolder : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

 signals:
  void changed();
};

template <class State>
class StateNotifier : public StateHolder {
 public:
  explicit StateNotifier(State initial = {}, QObject* parent = nullptr)
      : StateHolder(parent), state_(std::move(initial)) {}

  const State& state() const { return state_; }

 protected:
  void publish(State next) {
    state_ = std::move(next);
    emit changed();
  }

 private:
  State state_;
};

}  // namespace brumelin::app
