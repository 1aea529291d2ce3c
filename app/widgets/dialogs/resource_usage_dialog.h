#pragma once
// What the application has cost so far: peak and current memory and the
// timings of the operations the resource monitor has seen, slowest first.
// "Reset Stats" forgets the figures (and saves the empty file); "Close" only
// closes.

#include <QDialog>
#include <QString>

#include "services/resource_monitor.h"

namespace brumelin::app {

// Bytes as mebibytes with one decimal: "12.5 MB".
QString megabytesText(qint64 bytes);
// Whole milliseconds of the mean run, 0 before the first run.
qint64 averageMs(const OperationStats& stats);
// Slowest first by their maximum.
std::vector<NamedOperationStats> operationsBySlowest(const ResourceMonitor& monitor);

class ResourceUsageDialog : public QDialog {
  Q_OBJECT

 public:
  static constexpr qint64 slowMs = 500;  // maxima above are drawn in amber

  // Samples the memory first, so that the peak includes this moment.
  explicit ResourceUsageDialog(ResourceMonitor& monitor, QWidget* parent = nullptr);

 private:
  QWidget* summary(const ResourceMonitor& monitor);
  QWidget* timings(const ResourceMonitor& monitor);
  QWidget* buttons(ResourceMonitor& monitor);
};

}  // namespace brumelin::app
