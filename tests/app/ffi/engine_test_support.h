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

#include "models/brumelin_exception.h"
#include "qt_test_support.h"

// Readable test names and failure messages for QString parameters.
inline void PrintTo(const QString& text, std::ostream* out) { *out << text.toStdString(); }

namespace brumelin::app::testing {

inline QString faultLibrary(const QString& name) {
  return QStringLiteral(BRUMELIN_FAULT_DIR "/") + name + QStringLiteral(".so");
}

inline QStringList engineExportNames() { return QString(BRUMELIN_EXPORT_NAMES).split(','); }

// The controls of a stand-in library (the same instance the bridge opened).
class FaultControls {
 public:
  explicit FaultControls(const QString& library)
      : handle_(dlopen(library.toUtf8().constData(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE)) {}
  // Never leaves a worker stuck in the library (a blocked waiter would also
  // hang the process's exit). The library stays loaded: a worker let go of
  // may still be on its way out of it.
  ~FaultControls() {
    release();
    dlclose(handle_);
  }
  // Hangs block from hold() until release().
  void hold() const { call<void (*)()>("fault_hold")(); }
  void release() const { call<void (*)()>("fault_release")(); }
  // The calls recorded since the last take, one per entry.
  QStringList takeCalls() const {
    return QString::fromUtf8(call<const char* (*)()>("fault_take_calls")())
        .split('\n', Qt::SkipEmptyParts);
  }

 private:
  template <class Fn>
  Fn call(const char* symbol) const {
    return reinterpret_cast<Fn>(dlsym(handle_, symbol));
  }
  void* handle_;
};

}  // namespace brumelin::app::testing
