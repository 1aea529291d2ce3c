// For tests that need Qt's event loop: one application object for the whole
// binary, and waiting on futures and signals without sleeping.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFuture>
#include <QFutureWatcher>
#include <QSignalSpy>
#include <QStandardPaths>
#include <memory>

#include "models/brumelin_exception.h"
#include "temporary_cache_home.h"

namespace brumelin::app::testing {

class QtApplicationEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    // Holders that open the shared settings store must never reach the user's.
    QStandardPaths::setTestModeEnabled(true);
    // Nor the desktop's thumbnail cache.
    cacheHome_ = std::make_unique<TemporaryCacheHome>();
    if (!QCoreApplication::instance()) app_ = new QCoreApplication(argc_, argv_);
  }
  void TearDown() override { cacheHome_.reset(); }

 private:
  std::unique_ptr<TemporaryCacheHome> cacheHome_;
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

template <class T>
T resultOf(QFuture<T> future) {
  EXPECT_TRUE(waitFor(future));
  return future.result();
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

// Runs the event loop until `done` holds, woken by each emission of the
// object's signal (guard: two minutes).
template <class Object, class Signal, class Done>
bool waitUntil(Object* object, Signal signal, Done done) {
  QSignalSpy spy(object, signal);
  while (!done())
    if (!spy.wait(120000)) return false;
  return true;
}

// Writes the bytes as the whole file, making its folders.
inline void writeFile(const QString& path, const QByteArray& bytes) {
  ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  ASSERT_EQ(file.write(bytes), bytes.size());
}

}  // namespace brumelin::app::testing
