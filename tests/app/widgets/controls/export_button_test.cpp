/*
 * Follows the button through one export: disabled with nothing open, enabled once a photo is open,
 * disabled again with a changed text and a visible spinner while the export runs, then back as
 * before. Button, photo and exporter meet through the fixture's container.
 */
#include "widgets/controls/export_button.h"

#include "providers/export_provider.h"
#include "widgets/controls/busy_spinner.h"
#include "widgets/widget_fixture.h"

namespace brumelin::app {
namespace {

using ExportButtonTest = testing::WidgetFixture;

TEST_F(ExportButtonTest, OffersExportWhileAPhotoIsOpenAndTurnsWhileItRuns) {
  ExportButton button(container);
  button.show();
  auto* spinner = button.findChild<BusySpinner*>();
  ASSERT_NE(spinner, nullptr);
  EXPECT_EQ(button.height(), ExportButton::buttonHeight);
  EXPECT_FALSE(button.isEnabled());  // nothing open

  openPhoto(copy(kKitchen, "shot.dng"));
  EXPECT_TRUE(button.isEnabled());
  EXPECT_EQ(button.text(), "Export");
  EXPECT_FALSE(spinner->isVisible());
  QSignalSpy clicks(&button, &QAbstractButton::clicked);
  QTest::mouseClick(&button, Qt::LeftButton);
  // The click is only counted here. The export below is started on the notifier itself, once its
  // output directory points into the test's own folder.
  EXPECT_EQ(clicks.count(), 1);

  ExportNotifier& exporter = container.read(exportProvider);
  exporter.setConfig(exporter.state().config.copyWith({.outputDirectory = dir.filePath("out")}));
  exporter.exportSingle();
  EXPECT_FALSE(button.isEnabled());
  EXPECT_EQ(button.text(), "Exporting…");
  EXPECT_TRUE(spinner->isVisible());
  // The state is polled because the export ends later, from the event loop.
  ASSERT_TRUE(eventually([&] { return !exporter.state().isExporting; }));
  EXPECT_TRUE(button.isEnabled());
  EXPECT_EQ(button.text(), "Export");
  EXPECT_FALSE(spinner->isVisible());
}

}  // namespace
}  // namespace brumelin::app
