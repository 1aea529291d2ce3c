// The tool and the application's export runner, side by side on one photo
// with the same settings: the files they write must be the same bytes.
#include <QProcess>

#include "editor_fixture.h"
#include "providers/export_provider.h"

namespace brumelin::app {
namespace {

using testing::waitFor;

class ToolAndExportRunner : public testing::EditorFixture {};

TEST_F(ToolAndExportRunner, WriteTheSameFile) {
  const QString source = copy(kKitchen, "IMG_0001.dng");
  openShots();
  browser.selectFile(0);
  openInEditor(source);
  // These three values must stay equal to the --set arguments passed to the tool below, or the two
  // files will differ.
  edit.updateExposure(0.7);
  edit.updateContrast(20);
  edit.updateRotation(3);

  ExportNotifier exporter(engine, image, edit);
  // Only quality and directory are changed, so format and file name come from the defaults, as
  // they do for the tool. Separate directories keep one output from replacing the other.
  exporter.setConfig(
      exporter.state().config.copyWith({.quality = 92, .outputDirectory = dir.filePath("app")}));
  ASSERT_TRUE(waitFor(exporter.exportSingle()));
  ASSERT_FALSE(exporter.state().errorMessage) << exporter.state().errorMessage->toStdString();

  QProcess tool;
  tool.start(QStringLiteral(BRUMELIN_CLI),
             {"develop", "-o", dir.filePath("cli"), "--quality", "92", "--set", "exposure=0.7",
              "--set", "contrast=20", "--set", "rotation=3", source});
  // The limit is in milliseconds, so two minutes. A false result also covers a tool that never
  // started, and the exit code means something only once the process has finished.
  ASSERT_TRUE(tool.waitForFinished(120000));
  ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();

  QFile fromApp(dir.filePath("app/IMG_0001_edited.jpeg"));
  QFile fromTool(dir.filePath("cli/IMG_0001_edited.jpeg"));
  ASSERT_TRUE(fromApp.open(QIODevice::ReadOnly));
  ASSERT_TRUE(fromTool.open(QIODevice::ReadOnly));
  const QByteArray written = fromApp.readAll();
  // Without a minimum size, two empty files would count as a match.
  EXPECT_GT(written.size(), 10000);
  // Comparing inside EXPECT_TRUE keeps a mismatch from printing both images' bytes.
  EXPECT_TRUE(written == fromTool.readAll());
}

}  // namespace
}  // namespace brumelin::app
