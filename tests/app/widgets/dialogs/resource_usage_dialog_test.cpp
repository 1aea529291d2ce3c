/*
 * Checks the dialog that shows peak memory and operation timings from a resource monitor. The
 * tests record figures first and build the dialog afterwards, then read the texts of its labels,
 * so they depend on wording and not on layout. The monitor keeps its figures in a file in a
 * temporary folder, which lets the reset test read them back through a second monitor.
 */
#include "widgets/dialogs/resource_usage_dialog.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace brumelin::app {
namespace {

class ResourceUsageDialogTest : public ::testing::Test {
 protected:
  QStringList labels(const QDialog& dialog) {
    QStringList texts;
    for (const QLabel* label : dialog.findChildren<QLabel*>()) texts << label->text();
    return texts;
  }
  // The whole text has to match, so "900" finds the table cell and not the line "Preview refresh
  // (900 ms)".
  QLabel* labelWithText(const QDialog& dialog, const QString& text) {
    for (QLabel* label : dialog.findChildren<QLabel*>())
      if (label->text() == text) return label;
    return nullptr;
  }

  QTemporaryDir folder;
  // Declared after the folder, so it is destroyed first, while its file's folder still exists.
  ResourceMonitor monitor{folder.filePath("resources.json")};
};

// A megabyte is 1024 * 1024 bytes here, so 1572864 gives 1.5. The average is the second value over
// the first, rounded to the nearest: 1000 / 3 gives 333 and 1001 / 2 = 500.5 gives 501. A count of
// zero gives 0 instead of a division.
TEST_F(ResourceUsageDialogTest, FiguresReadAsMegabytesAndWholeMilliseconds) {
  EXPECT_EQ(megabytesText(0), "0.0 MB");
  EXPECT_EQ(megabytesText(1572864), "1.5 MB");
  EXPECT_EQ(averageMs({3, 1000, 600}), 333);
  EXPECT_EQ(averageMs({2, 1001, 600}), 501);
  EXPECT_EQ(averageMs({0, 0, 0}), 0);
}

TEST_F(ResourceUsageDialogTest, EmptyStatisticsSayThatNothingWasRecorded) {
  ResourceUsageDialog dialog(monitor);
  EXPECT_EQ(dialog.windowTitle(), "Resource Usage");
  EXPECT_EQ(dialog.width(), 480);
  const QStringList texts = labels(dialog);
  EXPECT_TRUE(texts.contains("No operations recorded yet."));
  EXPECT_TRUE(texts.contains("Operations Tracked"));
  EXPECT_FALSE(texts.contains("Slowest Operation"));
  EXPECT_GT(monitor.peakMemory(), 0);  // the dialog samples first
}

// Maxima of 900, 300 and 40 and averages of 800, 200 and 40 give the same order, which differs
// from the order of recording. Only the maximum decides the colour: 900 is amber, 300 is not.
TEST_F(ResourceUsageDialogTest, OperationsListSlowestFirstWithSlowMaximaInAmber) {
  monitor.record("Load image", 100);
  monitor.record("Load image", 300);
  monitor.record("Preview refresh", 900);
  monitor.record("Preview refresh", 700);
  monitor.record("Find duplicates", 40);
  ResourceUsageDialog dialog(monitor);
  const QStringList texts = labels(dialog);
  EXPECT_TRUE(texts.contains("Preview refresh (900 ms)"));
  EXPECT_TRUE(texts.contains("3"));  // operations tracked
  const std::vector<NamedOperationStats> order = operationsBySlowest(monitor);
  ASSERT_EQ(order.size(), 3u);
  EXPECT_EQ(order[0].name, "Preview refresh");
  EXPECT_EQ(order[1].name, "Load image");
  EXPECT_EQ(order[2].name, "Find duplicates");
  for (const char* heading : {"Operation Timings", "Operation", "Count", "Avg ms", "Max ms"})
    EXPECT_TRUE(texts.contains(heading)) << heading;
  EXPECT_TRUE(labelWithText(dialog, "900")->styleSheet().contains("#cc8800"));
  EXPECT_FALSE(labelWithText(dialog, "300")->styleSheet().contains("#cc8800"));
  EXPECT_NE(labelWithText(dialog, "200"), nullptr);  // the average of 100 and 300
  EXPECT_NE(labelWithText(dialog, "800"), nullptr);
}

TEST_F(ResourceUsageDialogTest, ResetForgetsAndSavesTheFigures) {
  monitor.record("Load image", 100);
  ResourceUsageDialog dialog(monitor);
  QPushButton* reset = nullptr;
  for (QPushButton* button : dialog.findChildren<QPushButton*>())
    if (button->text() == "Reset Stats") reset = button;
  ASSERT_NE(reset, nullptr);
  QTest::mouseClick(reset, Qt::LeftButton);
  EXPECT_TRUE(monitor.operations().empty());
  // Building the dialog took a memory sample, so zero here means that the reset cleared that too.
  EXPECT_EQ(monitor.peakMemory(), 0);
  // A second monitor on the same path sees only what was written to the file, so it proves that
  // the reset was saved.
  ResourceMonitor reread(monitor.filePath());
  EXPECT_TRUE(reread.operations().empty());
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

}  // namespace
}  // namespace brumelin::app
