/*
 * Checks the figures kept on memory use and operation times, and the JSON file that carries them
 * from one run to the next. A ResourceMonitor starts with what it can read from its file; record,
 * time and sampleCurrentMemory add to that, and save writes it back. Disposing a container that
 * holds a monitor saves as well. The tests stand in for a new run by building a second monitor on
 * the same path, in a temporary folder that belongs to one test.
 */
#include "services/resource_monitor.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPromise>
#include <QTemporaryDir>
#include <stdexcept>
#include <vector>

#include "qt_test_support.h"
#include "services/resource_monitor_provider.h"

namespace brumelin::app {
namespace {

using testing::waitFor;
using testing::writeFile;

class ResourceMonitorTest : public ::testing::Test {
 protected:
  // The fixture does not make the stats folder, so save has to create it.
  QString path() const { return folder_.filePath("stats/brumelin_resources.json"); }

  QTemporaryDir folder_;
};

TEST_F(ResourceMonitorTest, StatisticsFileLivesInTheTemporaryFolder) {
  EXPECT_EQ(ResourceMonitor::defaultFilePath(), QDir::tempPath() + "/brumelin_resources.json");
}

TEST_F(ResourceMonitorTest, CurrentMemoryFollowsTheResidentSizeAndStaysUnderThePeak) {
  const std::optional<qint64> before = ResourceMonitor::currentMemory();
  ASSERT_TRUE(before.has_value());
  constexpr qint64 block = 64 << 20;
  std::vector<char> touched(block, 1);  // resident only once written
  const std::optional<qint64> after = ResourceMonitor::currentMemory();
  ASSERT_TRUE(after.has_value());
  // The block is 64 MiB, and only three quarters of it, 48 MiB, must show up, because other memory
  // of the process may be released between the two readings.
  EXPECT_GT(*after - *before, block * 3 / 4);
  ResourceMonitor monitor(path());
  monitor.sampleCurrentMemory();
  EXPECT_GE(monitor.peakMemory(), *after);
  // Gives the block a use after the last reading; an allocation nobody uses may be optimised away.
  EXPECT_EQ(touched.back(), 1);
}

TEST_F(ResourceMonitorTest, RecordsCountTotalAndMaximum) {
  ResourceMonitor monitor(path());
  for (qint64 ms : {100, 300, 200}) monitor.record("Load image", ms);
  monitor.record("Preview refresh", 40);
  ASSERT_EQ(monitor.operations().size(), 2u);
  // The figures are count, total and maximum: three runs, 100 + 300 + 200 = 600, and 300 as the
  // longest.
  EXPECT_EQ(monitor.operations()[0], (NamedOperationStats{"Load image", {3, 600, 300}}));
  EXPECT_EQ(monitor.operations()[1], (NamedOperationStats{"Preview refresh", {1, 40, 40}}));
}

TEST_F(ResourceMonitorTest, SlowestOperationPrefersTheLaterOfEquals) {
  ResourceMonitor monitor(path());
  // With nothing recorded there is no slowest operation, so callers have to check the result
  // before using it.
  EXPECT_EQ(monitor.slowestOperation(), std::nullopt);
  monitor.record("Find duplicates", 500);
  monitor.record("Load image", 20);
  // Ties with the first entry at 500 ms; the later of the two has to win.
  monitor.record("Preview refresh", 500);
  ASSERT_TRUE(monitor.slowestOperation());
  EXPECT_EQ(monitor.slowestOperation()->name, "Preview refresh");
}

TEST_F(ResourceMonitorTest, SavedFiguresLoadInTheNextRun) {
  {
    ResourceMonitor monitor(path());
    monitor.record("Load image", 120);
    monitor.record("Find duplicates", 900);
    monitor.sampleCurrentMemory();
    EXPECT_GT(monitor.peakMemory(), 0);
    monitor.save();
  }
  QFile file(path());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
  // Pins the key names and the nesting by operation name, which files saved by earlier runs depend
  // on.
  EXPECT_EQ(root.value("operations").toObject().value("Find duplicates").toObject(),
            (QJsonObject{{"count", 1}, {"total_ms", 900}, {"max_ms", 900}}));

  ResourceMonitor next(path());
  EXPECT_GT(next.peakMemory(), 0);
  ASSERT_EQ(next.operations().size(), 2u);
  EXPECT_EQ(next.slowestOperation()->stats, (OperationStats{1, 900, 900}));
  next.reset();
  EXPECT_EQ(next.peakMemory(), 0);
  EXPECT_TRUE(next.operations().empty());
}

TEST_F(ResourceMonitorTest, DamagedFilesKeepWhatWasReadBeforeTheFault) {
  struct Case {
    const char* content;
    qint64 peak;
    QStringList names;
  };
  // Reading stops at the first bad value and keeps what came before it. In the second row B lacks
  // max_ms, so A stays, while C is dropped although it is complete. A missing peak_memory counts
  // as 0 and reading goes on, as in the first row, but one of the wrong type ends it before any
  // operation is read. A count of 1.5 is refused because it is not whole.
  const Case cases[] = {
      {R"({"operations": {"Load image": {"count": 2, "total_ms": 50, "max_ms": 30}}})",
       0,
       {"Load image"}},
      {R"({"peak_memory": 4096, "operations": {"A": {"count": 1, "total_ms": 5, "max_ms": 5},
          "B": {"count": 1, "total_ms": 5}, "C": {"count": 1, "total_ms": 5, "max_ms": 5}}})",
       4096,
       {"A"}},
      {R"({"peak_memory": "lots", "operations": {"A": {"count": 1, "total_ms": 5, "max_ms": 5}}})",
       0,
       {}},
      {R"({"peak_memory": 10, "operations": {"A": {"count": 1.5, "total_ms": 5, "max_ms": 5}}})",
       10,
       {}},
      {"not json at all", 0, {}},
      {"[1, 2]", 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content);
    writeFile(path(), c.content);
    ResourceMonitor monitor(path());
    EXPECT_EQ(monitor.peakMemory(), c.peak);
    QStringList names;
    // Compares the names as a list, so their order counts as well as their presence.
    for (const auto& entry : monitor.operations()) names << entry.name;
    EXPECT_EQ(names, c.names);
  }
}

TEST_F(ResourceMonitorTest, TimesOnlyActionsThatComplete) {
  ResourceMonitor monitor(path());
  QPromise<int> loading;
  // The action hands out a future that has not finished, so nothing may be recorded until the
  // promise below does.
  QFuture<int> timed = monitor.time("Load image", [&] { return loading.future(); });
  EXPECT_TRUE(monitor.operations().empty());
  loading.start();
  loading.addResult(7);
  loading.finish();
  ASSERT_TRUE(waitFor(timed));
  EXPECT_EQ(timed.result(), 7);
  ASSERT_EQ(monitor.operations().size(), 1u);
  EXPECT_EQ(monitor.operations()[0].stats.count, 1);
  // No sample was taken by hand here, so timing an operation must also have updated the memory
  // peak.
  EXPECT_GT(monitor.peakMemory(), 0);

  QPromise<void> failing;
  // A failing action must leave no trace in the figures, and its exception has to reach the caller
  // through the returned future.
  QFuture<void> failed = monitor.time("Preview refresh", [&] { return failing.future(); });
  failing.start();
  failing.setException(std::make_exception_ptr(std::runtime_error("engine gone")));
  failing.finish();
  // A failed future counts as finished too, so this wait succeeds and the exception only comes out
  // in waitForFinished.
  ASSERT_TRUE(waitFor(failed));
  EXPECT_THROW(failed.waitForFinished(), std::runtime_error);
  // Still only "Load image"; the failed refresh added no entry.
  EXPECT_EQ(monitor.operations().size(), 1u);
}

TEST_F(ResourceMonitorTest, DisposingTheContainerSavesTheFigures) {
  {
    ProviderContainer container;
    // Puts in a monitor on the test's own path before the first read, so the statistics file in
    // the shared temporary folder is left alone.
    container.overrideWith(resourceMonitorProvider, std::make_unique<ResourceMonitor>(path()));
    container.read(resourceMonitorProvider).record("Find duplicates", 12);
  }
  // The block's end disposed the container, and nothing here called save. A new monitor finding
  // the 12 ms entry shows that disposal wrote the file.
  EXPECT_EQ(ResourceMonitor(path()).operations(),
            (std::vector<NamedOperationStats>{{"Find duplicates", {1, 12, 12}}}));
}

}  // namespace
}  // namespace brumelin::app
