// The application's holders as the container wires them, on the real engine:
// each reaches the others it needs, and disposal leaves nothing unsaved.
#include <QTemporaryDir>

#include "providers/edit_provider.h"
#include "providers/export_provider.h"
#include "providers/file_browser_provider.h"
#include "providers/fullscreen_provider.h"
#include "providers/histogram_provider.h"
#include "providers/image_provider.h"
#include "providers/rating_provider.h"
#include "qt_test_support.h"
#include "sample_photos.h"
#include "services/resource_monitor_provider.h"

namespace brumelin::app {
namespace {

using testing::waitFor;
using testing::waitUntil;

// Follows one photo from the folder scan through selection, loading, histogram and edit to the
// exported file. Each step checks a holder other than the one acted on, or the file that comes
// out.
TEST(ApplicationHolders, WorkTogetherThroughTheContainer) {
  QTemporaryDir dir;
  const QString photo = dir.filePath("shots/kitchen.dng");
  // QFile::copy() does not create folders, so this one must exist first.
  QDir().mkpath(dir.filePath("shots"));
  ASSERT_TRUE(QFile::copy(
      testing::samplePhoto("raw/generated/gen_kitchen_rggb_jpegpreview_gps.dng"), photo));
  const QString statistics = dir.filePath("resources.json");

  ProviderContainer c;
  // The overrides are in place before the first read, so the holders read below are wired to them.
  // Settings and statistics stay in the temporary folder.
  c.overrideWith(processorProvider,
                 std::make_unique<ProcessorService>(
                     std::make_unique<IsolateProcessor>(QStringLiteral(BRUMELIN_LIBRARY))));
  c.overrideWith(fileBrowserProvider,
                 std::make_unique<FileBrowserNotifier>(settingsAt(dir.filePath("settings.json"))));
  c.overrideWith(resourceMonitorProvider, std::make_unique<ResourceMonitor>(statistics));

  ImageNotifier& image = c.read(imageProvider);
  EditNotifier& edit = c.read(editProvider);
  FileBrowserNotifier& browser = c.read(fileBrowserProvider);
  ExportNotifier& exporter = c.read(exportProvider);
  HistogramNotifier& histogram = c.read(histogramProvider);
  DisplayBufferNotifier& display = c.read(displayBufferProvider);
  CurrentEditParamsNotifier& current = c.read(currentEditParamsProvider);
  SelectedFilePathNotifier& selected = c.read(selectedFilePathProvider);
  // The result is not needed; these reads check that the holders can be built in this container.
  c.read(ratingProvider);
  c.read(fullscreenProvider);
  c.read(visibleRegionProvider);
  ResourceMonitor& monitor = c.read(resourceMonitorProvider);

  browser.openDirectory(dir.filePath("shots"));
  // The scan goes on after openDirectory() returns, and selectFile(0) needs its finished list.
  ASSERT_TRUE(
      waitUntil(&browser, &StateHolder::changed, [&] { return !browser.state().isScanning; }));
  browser.selectFile(0);
  EXPECT_EQ(selected.state(), photo);

  ASSERT_TRUE(waitFor(image.loadImage(photo)));
  // The display buffer must follow the image holder without being told.
  EXPECT_EQ(display.state(), image.state().previewBuffer);
  histogram.refresh();
  ASSERT_TRUE(
      waitUntil(&histogram, &StateHolder::changed, [&] { return !histogram.state().isComputing; }));
  EXPECT_NE(histogram.state(), HistogramState::empty);

  edit.updateExposure(0.5);
  EXPECT_EQ(current.state().exposure, 0.5);
  // time() hands back the future of the export it runs, so the test can wait for it here.
  ASSERT_TRUE(waitFor(monitor.time("Export", [&] { return exporter.exportSingle(); })));
  EXPECT_EQ(exporter.state().lastExportedPath, dir.filePath("shots/kitchen_edited.jpeg"));
  EXPECT_TRUE(QFile::exists(dir.filePath("shots/kitchen_edited.jpeg")));

  // From here on just the path is used, as the references above belong to holders that are now
  // disposed of.
  c.dispose();
  EXPECT_TRUE(QFile::exists(statistics)) << "the resource monitor saves when it goes";
}

}  // namespace
}  // namespace brumelin::app
