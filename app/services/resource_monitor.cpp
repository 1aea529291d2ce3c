/*
 * Gathers operation timings and a memory peak in RAM and carries them from one run to the next
 * through a JSON file. The constructor loads the file once, so figures recorded afterwards add to
 * those of earlier runs. Memory readings and parsed numbers travel as optionals, and an empty one
 * is skipped or ends the loading. Nothing here writes the file except `save`, which replaces it
 * with the whole current state.
 */
#include "services/resource_monitor.h"

#include <sys/resource.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <algorithm>
#include <cmath>
#include <fstream>

namespace brumelin::app {
namespace {

// The first two fields of statm are the total and the resident size, both in pages: 5000 resident
// pages of 4096 bytes give 20480000.
std::optional<qint64> residentBytesNow() {
  std::ifstream statm("/proc/self/statm");
  long long totalPages = 0;
  long long residentPages = 0;
  if (!(statm >> totalPages >> residentPages)) return std::nullopt;
  return residentPages * sysconf(_SC_PAGESIZE);
}

std::optional<qint64> residentBytesPeak() {
  rusage usage{};
  if (getrusage(RUSAGE_SELF, &usage) != 0) return std::nullopt;
  // Widened before multiplying, so the product is computed in 64 bits.
  return qint64(usage.ru_maxrss) * 1024;  // kilobytes on Linux
}

// A JSON number that is a whole number; anything else is a type error.
std::optional<qint64> integerValue(const QJsonValue& value) {
  if (!value.isDouble()) return std::nullopt;
  const double number = value.toDouble();
  // 12.0 passes as 12, while 12.5 is refused rather than rounded.
  if (number != std::floor(number)) return std::nullopt;
  return qint64(number);
}

std::optional<OperationStats> statsFrom(const QJsonValue& value) {
  // A value that is not an object turns into an empty one, whose missing members then fail the
  // check below.
  const QJsonObject object = value.toObject();
  const auto count = integerValue(object.value("count"));
  const auto total = integerValue(object.value("total_ms"));
  const auto max = integerValue(object.value("max_ms"));
  if (!count || !total || !max) return std::nullopt;
  return OperationStats{*count, *total, *max};
}

}  // namespace

QString ResourceMonitor::defaultFilePath() {
  return QDir::tempPath() + QStringLiteral("/brumelin_resources.json");
}

ResourceMonitor::ResourceMonitor(QString filePath, QObject* parent)
    : QObject(parent), filePath_(std::move(filePath)) {
  load();
}

void ResourceMonitor::record(const QString& name, qint64 ms) {
  auto found = std::find_if(operations_.begin(), operations_.end(),
                            [&](const NamedOperationStats& entry) { return entry.name == name; });
  // `insert` returns an iterator into the vector as it is after any reallocation, so `found` is
  // valid either way.
  if (found == operations_.end()) found = operations_.insert(operations_.end(), {name, {}});
  OperationStats& stats = found->stats;
  stats.count += 1;
  stats.totalMs += ms;
  stats.maxMs = std::max(stats.maxMs, ms);
}

std::optional<qint64> ResourceMonitor::currentMemory() { return residentBytesNow(); }

void ResourceMonitor::sampleCurrentMemory() {
  // The peak only rises here, also above one loaded from an earlier run; a reading that failed is
  // passed over.
  for (const auto& sample : {residentBytesNow(), residentBytesPeak()})
    if (sample) peakMemory_ = std::max(peakMemory_, *sample);
}

std::optional<NamedOperationStats> ResourceMonitor::slowestOperation() const {
  std::optional<NamedOperationStats> slowest;
  // With maxima of 40, 90 and 90 the third entry wins, because an equal maximum replaces the one
  // held.
  for (const NamedOperationStats& entry : operations_)
    if (!slowest || entry.stats.maxMs >= slowest->stats.maxMs) slowest = entry;
  return slowest;
}

void ResourceMonitor::reset() {
  // `loaded_` stays true, so a later `load` does not bring the old figures back.
  peakMemory_ = 0;
  operations_.clear();
}

void ResourceMonitor::load() {
  if (loaded_) return;
  // Set before the file is opened, so a missing or malformed file is not tried again.
  loaded_ = true;
  QFile file(filePath_);
  if (!file.open(QIODevice::ReadOnly)) return;
  const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
  if (!document.isObject()) return;
  const QJsonObject root = document.object();
  // Reading stops at the first member of the wrong type, keeping what came before.
  const QJsonValue peak = root.value("peak_memory");
  if (peak.isUndefined()) {
    peakMemory_ = 0;
  } else if (auto bytes = integerValue(peak)) {
    peakMemory_ = *bytes;
  } else {
    return;
  }
  const QJsonObject operations = root.value("operations").toObject();
  // QJsonObject iterates by key, so loaded operations stand in name order and names new to this
  // run follow them.
  for (auto it = operations.begin(); it != operations.end(); ++it) {
    const std::optional<OperationStats> stats = statsFrom(it.value());
    if (!stats) return;
    operations_.push_back({it.key(), *stats});
  }
}

void ResourceMonitor::save() const {
  QJsonObject operations;
  for (const NamedOperationStats& entry : operations_)
    operations.insert(entry.name, QJsonObject{{"count", entry.stats.count},
                                              {"total_ms", entry.stats.totalMs},
                                              {"max_ms", entry.stats.maxMs}});
  const QJsonObject root{{"peak_memory", peakMemory_}, {"operations", operations}};
  QDir().mkpath(QFileInfo(filePath_).absolutePath());
  // QSaveFile writes to a temporary file and puts it in place on commit, so an interrupted save
  // leaves the previous figures readable.
  QSaveFile file(filePath_);
  if (file.open(QIODevice::WriteOnly)) {
    file.write(QJsonDocument(root).toJson());
    file.commit();
  }
}

}  // namespace brumelin::app
