#include "services/termination_signals.h"

#include <QSocketNotifier>
#include <atomic>
#include <csignal>

#ifdef Q_OS_UNIX
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace brumelin::app {

#ifdef Q_OS_UNIX
namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
int wakeup[2] = {-1, -1};  // [0] read by the event loop, [1] written by the handler
// Lock-free, so safe to count in the handler.
std::atomic<int> received_count{0};

void onSignal(int signalNumber) {
  // A user pressing Ctrl+C again and again while quitting gets the
  // default action back on the third.
  if (++received_count >= 3) {
    std::signal(signalNumber, SIG_DFL);
    std::raise(signalNumber);
    return;
  }
  const unsigned char byte = static_cast<unsigned char>(signalNumber);
  [[maybe_unused]] const ssize_t written = ::write(wakeup[1], &byte, 1);
}

}  // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, wakeup) != 0) return;
  notifier_ = new QSocketNotifier(wakeup[0], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignals::readSignal);
  struct sigaction action = {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int signalNumber : kSignals) sigaction(signalNumber, &action, nullptr);
}

TerminationSignals::~TerminationSignals() {
  if (!notifier_) return;
  for (int signalNumber : kSignals) std::signal(signalNumber, SIG_DFL);
  ::close(wakeup[0]);
  ::close(wakeup[1]);
  wakeup[0] = wakeup[1] = -1;
}

void TerminationSignals::readSignal() {
  unsigned char byte = 0;
  if (::read(wakeup[0], &byte, 1) == 1) emit received(byte);
}

#else

// Windows ends console programs through its own control handler; the
// window's close event covers a logout there.
TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {}
TerminationSignals::~TerminationSignals() = default;
void TerminationSignals::readSignal() {}

#endif

}  // namespace brumelin::app
