#pragma once
// Turns SIGTERM, SIGINT and SIGHUP (a logout, a shutdown, Ctrl+C in the
// terminal) into a signal on the window's thread, so that the program quits
// as closing its window does: the open photo's settings and every pending
// sidecar write reach the disk and the export in progress finishes. Without
// it the default action would end the process on the spot.
//
// The handler only writes one byte into a socket pair, the one thing that is
// safe inside it; the event loop reads it. One watcher per process.

#include <QObject>

class QSocketNotifier;

namespace brumelin::app {

class TerminationSignals : public QObject {
  Q_OBJECT

 public:
  explicit TerminationSignals(QObject* parent = nullptr);
  ~TerminationSignals() override;

 signals:
  // Once for each signal that arrives; a second one while quitting is
  // reported again, and the default action is back for the third.
  void received(int signalNumber);

 private:
  void readSignal();

  QSocketNotifier* notifier_ = nullptr;
};

}  // namespace brumelin::app
