/*
 * Builds a fixed picture of the resource monitor's figures when the dialog is constructed: a
 * summary grid, a scrolling table of timings and two buttons. The constructor samples the memory
 * before anything reads the monitor, and the three builder methods return unparented widgets that
 * its layout then adopts. Nothing refreshes the labels afterwards, so "Reset Stats" closes the
 * dialog rather than leave old figures on view. The reset handler keeps a reference to the
 * monitor, so the monitor must outlive the dialog.
 */
#include "widgets/dialogs/resource_usage_dialog.h"

#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

#include "widgets/theme/theme.h"

namespace brumelin::app {
namespace {

constexpr int kDialogWidth = 480;
constexpr int kLabelColumnWidth = 160;
constexpr int kTimingsMaxHeight = 260;

QLabel* cell(const QString& text, Qt::Alignment alignment = Qt::AlignLeft, bool bold = false) {
  auto* label = new QLabel(text);
  label->setAlignment(alignment | Qt::AlignVCenter);
  if (bold) {
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
  }
  return label;
}

QFrame* line() {
  auto* divider = new QFrame;
  divider->setFrameShape(QFrame::HLine);
  divider->setStyleSheet(QStringLiteral("color: %1;").arg(theme::divider.name()));
  return divider;
}

}  // namespace

// Divides as a floating-point number so that the fraction survives: 13107200 bytes give "12.5 MB".
QString megabytesText(qint64 bytes) {
  return QString::number(bytes / 1048576.0, 'f', 1) + QStringLiteral(" MB");
}

qint64 averageMs(const OperationStats& stats) {
  if (stats.count == 0) return 0;
  // Both sides become doubles so that the mean is rounded, not cut off: 11 ms over 4 runs is 2.75
  // and gives 3, where integer division would give 2.
  return qRound64(double(stats.totalMs) / double(stats.count));
}

std::vector<NamedOperationStats> operationsBySlowest(const ResourceMonitor& monitor) {
  std::vector<NamedOperationStats> sorted = monitor.operations();
  // The stable sort keeps operations with equal maxima in the order the monitor lists them.
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const auto& a, const auto& b) { return a.stats.maxMs > b.stats.maxMs; });
  return sorted;
}

ResourceUsageDialog::ResourceUsageDialog(ResourceMonitor& monitor, QWidget* parent)
    : QDialog(parent) {
  monitor.sampleCurrentMemory();
  setWindowTitle(QStringLiteral("Resource Usage"));
  setFixedWidth(kDialogWidth);
  auto* layout = new QVBoxLayout(this);
  layout->setSpacing(10);
  layout->addWidget(summary(monitor));
  layout->addSpacing(6);
  layout->addWidget(cell(QStringLiteral("Operation Timings"), Qt::AlignLeft, true));
  layout->addWidget(timings(monitor));
  layout->addWidget(buttons(monitor));
}

QWidget* ResourceUsageDialog::summary(const ResourceMonitor& monitor) {
  auto* box = new QWidget;
  auto* grid = new QGridLayout(box);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setColumnMinimumWidth(0, kLabelColumnWidth);
  grid->setColumnStretch(1, 1);
  const auto addRow = [grid](const QString& label, const QString& value) {
    const int row = grid->rowCount();
    grid->addWidget(cell(label), row, 0);
    grid->addWidget(cell(value, Qt::AlignLeft, true), row, 1);
  };
  addRow(QStringLiteral("Peak Memory"), megabytesText(monitor.peakMemory()));
  // With no reading available the row shows "0.0 MB".
  addRow(QStringLiteral("Current Memory"),
         megabytesText(ResourceMonitor::currentMemory().value_or(0)));
  addRow(QStringLiteral("Operations Tracked"), QString::number(monitor.operations().size()));
  // The row is left out when the monitor has no slowest operation to name.
  if (const auto slowest = monitor.slowestOperation())
    addRow(QStringLiteral("Slowest Operation"),
           QStringLiteral("%1 (%2 ms)").arg(slowest->name).arg(slowest->stats.maxMs));
  return box;
}

QWidget* ResourceUsageDialog::timings(const ResourceMonitor& monitor) {
  auto* frame = new QScrollArea;
  frame->setWidgetResizable(true);
  frame->setMaximumHeight(kTimingsMaxHeight);
  frame->setFrameShape(QFrame::StyledPanel);
  auto* content = new QWidget;
  auto* grid = new QGridLayout(content);
  grid->setAlignment(Qt::AlignTop);
  // The grid is already set on `content` here: a scroll area needs the layout in place before it
  // takes the widget, or the content may not appear.
  frame->setWidget(content);
  const std::vector<NamedOperationStats> operations = operationsBySlowest(monitor);
  if (operations.empty()) {
    grid->addWidget(cell(QStringLiteral("No operations recorded yet.")), 0, 0);
    frame->setMaximumHeight(60);
    return frame;
  }
  // The name column takes three of the six parts of the spare width, the three number columns one
  // each.
  for (int column : {0, 1, 2, 3}) grid->setColumnStretch(column, column == 0 ? 3 : 1);
  const QStringList headings{QStringLiteral("Operation"), QStringLiteral("Count"),
                             QStringLiteral("Avg ms"), QStringLiteral("Max ms")};
  for (int column = 0; column < headings.size(); ++column)
    grid->addWidget(cell(headings[column], column == 0 ? Qt::AlignLeft : Qt::AlignRight, true), 0,
                    column);
  // Spans all four columns in row 1, between the headings in row 0 and the entries from row 2 on.
  grid->addWidget(line(), 1, 0, 1, 4);
  int row = 2;
  for (const NamedOperationStats& entry : operations) {
    grid->addWidget(cell(entry.name), row, 0);
    grid->addWidget(cell(QString::number(entry.stats.count), Qt::AlignRight), row, 1);
    grid->addWidget(cell(QString::number(averageMs(entry.stats)), Qt::AlignRight), row, 2);
    QLabel* max = cell(QString::number(entry.stats.maxMs), Qt::AlignRight);
    // The limit itself does not count as slow: 500 ms keeps the normal colour, 501 ms is coloured.
    if (entry.stats.maxMs > slowMs)
      max->setStyleSheet(QStringLiteral("color: %1;").arg(theme::warning.name()));
    grid->addWidget(max, row, 3);
    ++row;
  }
  return frame;
}

QWidget* ResourceUsageDialog::buttons(ResourceMonitor& monitor) {
  auto* box = new QDialogButtonBox;
  QPushButton* reset = box->addButton(QStringLiteral("Reset Stats"), QDialogButtonBox::ResetRole);
  QPushButton* close = box->addButton(QStringLiteral("Close"), QDialogButtonBox::RejectRole);
  connect(reset, &QPushButton::clicked, this, [this, &monitor] {
    // The reset must come before the save, or the old figures would be written.
    monitor.reset();
    monitor.save();
    accept();
  });
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  return box;
}

}  // namespace brumelin::app
