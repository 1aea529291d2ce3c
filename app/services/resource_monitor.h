#pragma once
// How long named operations take and how much memory the process has held at
// most, kept across runs in a small JSON file in the temporary folder. Every
// file and memory-reading error is ignored: the figures are only informative.

#include <QElapsedTimer>
#include <QFuture>
#include <QObject>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

#include "utils/future_chain.h"

namespace brumelin::app {

struct OperationStats {
  qint64 count = 0;
  qint64 totalMs = 0;
  qint64 maxMs = 0;

  bool operator==(const OperationStats&) const = default;
};

struct NamedOperationStats {
  QString name;
  OperationStats stats;

  bool operator==(const NamedOperationStats&) const = default;
};

class ResourceMonitor : public QObject {
  Q_OBJECT

 public:
  // "brumelin_resources.json" in the temporary folder.
  static QString defaultFilePath();

  // Reads the statistics file at once.
  explicit ResourceMonitor(QString filePath = defaultFilePath(), QObject* parent = nullptr);

  // Runs the asynchronous action and, once it completes, records its
  // wall-clock time under `name` and samples the memory. A failed action
  // records nothing and its failure reaches the caller.
  template <class Action>
  auto time(const QString& name, Action action);

  void record(const QString& name, qint64 ms);
  // Raises the peak to the resident size now, or to the process's own peak
  // when that is larger.
  void sampleCurrentMemory();
  // The process's resident size now, in bytes, when it can be read.
  static std::optional<qint64> currentMemory();

  qint64 peakMemory() const { return peakMemory_; }
  // In the order the names were first recorded.
  const std::vector<NamedOperationStats>& operations() const { return operations_; }
  // The largest maxMs; among equals the one recorded later.
  std::optional<NamedOperationStats> slowestOperation() const;
  const QString& filePath() const { return filePath_; }

  // Forgets everything; the caller saves afterwards.
  void reset();
  // Only the first call reads the file.
  void load();
  void save() const;

 private:
  QString filePath_;
  qint64 peakMemory_ = 0;
  std::vector<NamedOperationStats> operations_;
  bool loaded_ = false;
};

template <class Action>
auto ResourceMonitor::time(const QString& name, Action action) {
  QElapsedTimer clock;
  clock.start();
  auto future = action();
  using T = typename FutureValue<decltype(future)>::type;
  auto finish = [this, name, clock] {
    record(name, clock.elapsed());
    sampleCurrentMemory();
  };
  if constexpr (std::is_void_v<T>) {
    return andThen(future, this, [finish] {
      finish();
      return QtFuture::makeReadyFuture();
    });
  } else {
    return andThen(future, this, [finish](T value) {
      finish();
      return QtFuture::makeReadyFuture(std::move(value));
    });
  }
}

}  // namespace brumelin::app
