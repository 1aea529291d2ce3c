// Shared by the bridge and worker tests: a Qt application for the event
// loop, waiting on futures without sleeping, and the stand-in libraries.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFuture>
#include <QFutureWatcher>
#include <QSignalSpy>
#include <QStringList>

#include "ffi/brumelin_exception.h"

// Readable test names and failure messages for QString parameters.
inline void PrintTo(const QString& text, std::ostream* out) { *out << text.toStdString(); }

namespace brumelin::app::testing {

class QtApplicationEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    if (!QCoreApplication::instance()) app_ = new QCoreApplication(argc_, argv_);
  }

 private:
  int argc_ = 1;
  char name_[10] = "app_tests";
  char* argv_[2] = {name_, nullptr};
  QCoreApplication* app_ = nullptr;
};

inline ::testing::Environment* const kQtApplication =
    ::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment);

// Runs the event loop until the future is finished (guard: two minutes).
template <class T>
bool waitFor(const QFuture<T>& future) {
  if (future.isFinished()) return true;
  QFutureWatcher<T> watcher;
  QSignalSpy finished(&watcher, &QFutureWatcherBase::finished);
  watcher.setFuture(future);
  return future.isFinished() || finished.wait(120000);
}

// The message of the BrumelinException a finished future failed with, or
// "<no error>" when it succeeded.
template <class T>
QString failureOf(QFuture<T> future) {
  if (!waitFor(future)) return QStringLiteral("<still running>");
  try {
    future.waitForFinished();
    if constexpr (!std::is_void_v<T>) future.result();
  } catch (const BrumelinException& e) {
    return e.message();
  }
  return QStringLiteral("<no error>");
}

template <class T>
T resultOf(QFuture<T> future) {
  EXPECT_TRUE(waitFor(future));
  return future.result();
}

inline QString faultLibrary(const QString& name) {
  return QStringLiteral(BRUMELIN_FAULT_DIR "/") + name + QStringLiteral(".so");
}

inline QStringList engineExportNames() { return QString(BRUMELIN_EXPORT_NAMES).split(','); }

// The controls of a stand-in library (the same instance the bridge opened).
class FaultControls {
 public:
  explicit FaultControls(const QString& library)
      : handle_(dlopen(library.toUtf8().constData(), RTLD_NOW | RTLD_LOCAL)) {}
  // Never leaves a worker stuck in the library (a blocked waiter would also
  // hang the process's exit).
  ~FaultControls() {
    release();
    dlclose(handle_);
  }
  // Hangs block from hold() until release().
  void hold() const { call<void (*)()>("fault_hold")(); }
  void release() const { call<void (*)()>("fault_release")(); }
  // The calls recorded since the last take, one per entry.
  QStringList takeCalls() const {
    return QString::fromUtf8(call<const char* (*)()>("fault_take_calls")()).split('\n', Qt::SkipEmptyParts);
  }

 private:
  template <class Fn>
  Fn call(const char* symbol) const {
    return reinterpret_cast<Fn>(dlsym(handle_, symbol));
  }
  void* handle_;
};

}  // namespace brumelin::app::testing
