/*
 * Runs ExportNotifier on the real engine with sample photos copied to a temporary folder, and
 * checks both the state it publishes and the files it writes. A single export takes the photo open
 * in the editor with its unsaved settings; a batch takes a list of paths, each with the settings
 * stored for it, and collects failures as one line per file. Exports load photos into the engine
 * that the editor uses too, so several tests check that the editor's photo and preview come back
 * afterwards.
 */
#include "providers/export_provider.h"

#include <QDir>
#include <QImageReader>
#include <QSignalSpy>

#include "editor_fixture.h"

namespace brumelin::app {
namespace {

using testing::waitFor;

class ExportNotifierTest : public testing::EditorFixture {
 protected:
  static QSize sizeOf(const QString& path) { return QImageReader(path).size(); }
  // This overload hides the fixture's own meanGrey(), so that one has to be called by its
  // qualified name.
  static double meanGrey(const QString& path) { return EditorFixture::meanGrey(QImage(path)); }

  // Works on the fixture's engine, image and edit holders. As a member of the derived class it is
  // destroyed before them.
  ExportNotifier exporter{engine, image, edit};
};

// Not even a passing "exporting" state may be published when there is no photo.
TEST_F(ExportNotifierTest, SingleExportWithNothingSelectedOrOpenDoesNothing) {
  QSignalSpy changes(&exporter, &StateHolder::changed);
  ASSERT_TRUE(waitFor(exporter.exportSingle()));
  EXPECT_EQ(changes.count(), 0);
  EXPECT_EQ(exporter.state(), ExportState{});
}

TEST_F(ExportNotifierTest, SingleExportWritesTheOpenPhotoAtFullSizeWithItsSettings) {
  const QString kitchen = copy(kKitchen, "IMG_0001.dng");
  openShots();
  browser.selectFile(0);
  openInEditor(kitchen);
  // The crop keeps the left half, so the 1200 by 900 photo must come out 600 by 900.
  edit.updateCrop(CropRect{0, 0, 0.5, 1});  // unsaved: the export must still see it

  QFuture<void> done = exporter.exportSingle();
  // The flag must be set by the time the call returns, before the event loop runs, so that a
  // second export can be held back at once.
  EXPECT_TRUE(exporter.state().isExporting);
  ASSERT_TRUE(waitFor(done));

  const QString expected = dir.filePath("shots/IMG_0001_edited.jpeg");
  EXPECT_EQ(exporter.state().lastExportedPath, expected);
  EXPECT_EQ(exporter.state().progress, 1.0);
  EXPECT_FALSE(exporter.state().isExporting);
  EXPECT_FALSE(exporter.state().errorMessage);
  EXPECT_EQ(sizeOf(expected), QSize(600, 900)) << "full size, cropped to the left half";
  EXPECT_EQ(edit.cachedParamsFor(kitchen), edit.state().params) << "settings saved for the file";

  // EXIF follows the choice.
  QFile written(expected);
  // The EXIF marker stands near the start of a JPEG, so the first 64 bytes show that it is there.
  // Its absence further down takes a search of the whole file.
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  EXPECT_TRUE(written.read(64).contains("Exif"));
  // Another name template keeps the second export apart from the first file.
  exporter.setConfig(exporter.state().config.copyWith(
      {.exifHandling = ExifHandling::strip, .filenameTemplate = QStringLiteral("{name}_bare")}));
  ASSERT_TRUE(waitFor(exporter.exportSingle()));
  QFile bare(dir.filePath("shots/IMG_0001_bare.jpeg"));
  ASSERT_TRUE(bare.open(QIODevice::ReadOnly));
  EXPECT_FALSE(bare.readAll().contains("Exif"));
}

// A photo opened on its own while the browser has another one selected: the
// export is the one on screen, with its settings, and the selected photo
// keeps its own.
TEST_F(ExportNotifierTest, SingleExportIsThePhotoOnScreenWhateverTheBrowserSelected) {
  // Two photos in different folders: the name and the folder of the output both tell which one was
  // exported. No output folder is set, so the file lands beside its source.
  const QString selected = copy(kKitchen, "selected.dng");
  const QString onScreen =
      testing::copySample(kLivingRoom, dir.filePath("elsewhere/on_screen.arw"));
  openShots();
  edit.setParamsForFile(selected, EditParams{}.copyWith({.saturation = -50}));
  browser.selectFile(0);
  openInEditor(onScreen);
  edit.updateExposure(1.0);

  ASSERT_TRUE(waitFor(exporter.exportSingle()));
  EXPECT_EQ(exporter.state().lastExportedPath, dir.filePath("elsewhere/on_screen_edited.jpeg"));
  EXPECT_FALSE(QFile::exists(dir.filePath("shots/selected_edited.jpeg")));
  EXPECT_EQ(edit.cachedParamsFor(onScreen), edit.state().params);
  EXPECT_EQ(edit.cachedParamsFor(selected)->saturation, -50)
      << "the selected photo keeps its settings";
}

// Larger sizes decode the photo again at full resolution; the editor's photo
// is put back for its next preview, which is the one it showed before.
TEST_F(ExportNotifierTest, ExportSizesWriteTheirLongEdgeAndLeaveTheEditorsPhoto) {
  // This photo is larger than the editing size, so a full-size export cannot use what the editor
  // has loaded.
  const QString pocket =
      copy(kPhotos + "/raw/real/blackmagic_pocket4k_cinemadng.dng", "pocket.dng");
  openShots();
  openInEditor(pocket);
  edit.updateSharpeningAmount(60);
  // The preview must already include the sharpening, or it could not serve as the reference for
  // the comparisons below.
  ASSERT_TRUE(waitFor(image.refreshPreview(edit.state().params)));
  const QByteArray editorPreview = *image.state().previewBuffer;
  const QSize editorSize(image.state().imageWidth, image.state().imageHeight);

  // 1000 pixels come from the editing size, 3000 from the whole picture.
  const struct {
    // The longEdge number counts only in the last two rows; the first two ignore the 1000. The
    // short side follows from the full 4128 by 2176: 1000 * 2176 / 4128 is about 527.1, written as
    // 527, and 3000 gives about 1581.4, written as 1581.
    ExportSize size;
    int longEdge;
    QSize written;
  } cases[] = {{ExportSize::editing, 1000, {2000, 1054}},
               {ExportSize::full, 1000, {4128, 2176}},
               {ExportSize::longEdge, 1000, {1000, 527}},
               {ExportSize::longEdge, 3000, {3000, 1581}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(toString(c.size) + " " + std::to_string(c.longEdge));
    exporter.setConfig(exporter.state().config.copyWith({.size = c.size, .longEdge = c.longEdge}));
    ASSERT_TRUE(waitFor(exporter.exportSingle()));
    ASSERT_FALSE(exporter.state().errorMessage) << exporter.state().errorMessage->toStdString();
    EXPECT_EQ(sizeOf(dir.filePath("shots/pocket_edited.jpeg")), c.written);
    // Checked after each export, since an engine left with the full-size photo would show up as
    // another preview size or other bytes.
    ASSERT_TRUE(waitFor(image.refreshPreview(edit.state().params)));
    EXPECT_EQ(QSize(image.state().imageWidth, image.state().imageHeight), editorSize);
    EXPECT_EQ(*image.state().previewBuffer, editorPreview);
  }
}

TEST_F(ExportNotifierTest, SingleExportFailureGivesTheErrorsTextForm) {
  const QString broken = copy(kKitchen, "broken.dng");
  openShots();
  openInEditor(broken);
  // The file went bad after it was opened: the export loads it again.
  ASSERT_TRUE(QFile::remove(broken));
  // QFile::copy() does not overwrite, which is why the good file is removed first.
  ASSERT_TRUE(QFile::copy(kTruncated, broken));
  ASSERT_TRUE(waitFor(exporter.exportSingle()));
  ASSERT_TRUE(exporter.state().errorMessage);
  EXPECT_TRUE(exporter.state().errorMessage->startsWith(
      "BrumelinException: brumelin_load_arw failed (rc=-1): "))
      << exporter.state().errorMessage->toStdString();
  EXPECT_FALSE(exporter.state().isExporting);
  EXPECT_FALSE(exporter.state().lastExportedPath);
  EXPECT_FALSE(QFile::exists(dir.filePath("shots/broken_edited.jpeg")));
}

// Three sources share the base name IMG_1 and go to one folder, so the later ones get _2 and _3 in
// the order of the list. The darkened second photo shows that each name holds the right picture
// and not just that three files exist.
TEST_F(ExportNotifierTest, PhotosOfABatchNamedAlikeDoNotOverwriteEachOther) {
  const QStringList sources = {testing::copySample(kKitchen, dir.filePath("day1/IMG_1.dng")),
                               testing::copySample(kLivingRoom, dir.filePath("day2/IMG_1.arw")),
                               testing::copySample(kKitchen, dir.filePath("day3/IMG_1.dng"))};
  exporter.setConfig(exporter.state().config.copyWith({.outputDirectory = dir.filePath("out")}));
  edit.setParamsForFile(sources[1], EditParams{}.copyWith({.exposure = -2.0}));
  ASSERT_TRUE(waitFor(exporter.exportBatch(sources)));
  EXPECT_FALSE(exporter.state().errorMessage);
  const QStringList written = QDir(dir.filePath("out")).entryList(QDir::Files, QDir::Name);
  EXPECT_EQ(written,
            QStringList({"IMG_1_edited.jpeg", "IMG_1_edited_2.jpeg", "IMG_1_edited_3.jpeg"}));
  EXPECT_LT(meanGrey(dir.filePath("out/IMG_1_edited_2.jpeg")),
            meanGrey(dir.filePath("out/IMG_1_edited.jpeg")))
      << "the second photo, darkened, under the second name";
}

// The middle file is truncated. The batch must report it, write the two others and then bring the
// editor back to the photo it had open.
TEST_F(ExportNotifierTest, BatchGoesOnPastAFailureAndRestoresTheOpenPhoto) {
  const QStringList sources = {copy(kKitchen, "a.dng"), copy(kTruncated, "b.dng"),
                               copy(kLivingRoom, "c.arw")};
  openShots();
  openInEditor(sources[0]);
  edit.updateExposure(1.0);
  ASSERT_TRUE(waitFor(image.refreshPreview(edit.state().params)));
  const QByteArray openPreview = *image.state().previewBuffer;
  edit.setParamsForFile(sources[2], EditParams{}.copyWith({.exposure = -2.0}));

  const QString out = dir.filePath("out/day");  // made on the way
  // The index counts places in the list and not files written: c.arw stays 0003 although the
  // second file failed.
  exporter.setConfig(exporter.state().config.copyWith(
      {.outputDirectory = out, .filenameTemplate = QStringLiteral("{index}_{name}")}));
  QList<double> progress;
  // Connected before the batch starts, so that the first published progress, 0.0, is recorded.
  QObject::connect(&exporter, &StateHolder::changed,
                   [&] { progress.append(exporter.state().progress); });
  ASSERT_TRUE(waitFor(exporter.exportBatch(sources)));

  EXPECT_EQ(progress.first(), 0.0);
  EXPECT_EQ(exporter.state().progress, 1.0);
  EXPECT_FALSE(exporter.state().isExporting);
  EXPECT_EQ(exporter.state().lastExportedPath, out + "/0003_c.jpeg");
  ASSERT_TRUE(exporter.state().errorMessage);
  const QStringList lines = exporter.state().errorMessage->split('\n');
  // One failed file gives one line, which begins with its path so that the user can tell which
  // photo it was.
  ASSERT_EQ(lines.size(), 1);
  EXPECT_TRUE(lines[0].startsWith(sources[1] + ": BrumelinException: ")) << lines[0].toStdString();
  EXPECT_EQ(QDir(out).entryList(QDir::Files), QStringList({"0001_a.jpeg", "0003_c.jpeg"}));
  EXPECT_EQ(sizeOf(out + "/0001_a.jpeg"), QSize(1200, 900));
  EXPECT_EQ(sizeOf(out + "/0003_c.jpeg"), QSize(1200, 800));
  // Each file had its own settings: the open one brighter, the third darker.
  EXPECT_GT(meanGrey(out + "/0001_a.jpeg"), 2 * meanGrey(out + "/0003_c.jpeg"));

  // The editor's photo is back in the engine with its settings.
  EXPECT_EQ(image.state().filePath, sources[0]);
  EXPECT_EQ(image.state().status, ImageLoadingStatus::idle);
  EXPECT_EQ(*image.state().previewBuffer, openPreview);
}

// Files made to crash the raw decoder or to claim gigapixels fail on their
// own lines; the batch, and the program, go on.
TEST_F(ExportNotifierTest, BatchGoesOnPastFilesMadeToBreakTheDecoders) {
  const QStringList sources = {copy(kPhotos + "/hostile/decoder_model_name_overflow.dng", "a.dng"),
                               copy(kPhotos + "/hostile/jpeg_claims_30000x30000.jpg", "b.jpg"),
                               copy(kKitchen, "c.dng")};
  openShots();
  const QString out = dir.filePath("out");
  exporter.setConfig(exporter.state().config.copyWith({.outputDirectory = out}));
  ASSERT_TRUE(waitFor(exporter.exportBatch(sources)));

  EXPECT_EQ(QDir(out).entryList(QDir::Files), QStringList({"c_edited.jpeg"}));
  ASSERT_TRUE(exporter.state().errorMessage);
  // The lines follow the order of the sources. Each file keeps its own reason, one from the
  // stopped decoder and one from the size limit.
  const QStringList lines = exporter.state().errorMessage->split('\n');
  ASSERT_EQ(lines.size(), 2);
  EXPECT_TRUE(lines[0].startsWith(sources[0] + ": ")) << lines[0].toStdString();
  EXPECT_TRUE(lines[0].contains("the decoder stopped on this file")) << lines[0].toStdString();
  EXPECT_TRUE(lines[1].startsWith(sources[1] + ": ")) << lines[1].toStdString();
  EXPECT_TRUE(lines[1].contains("image too large")) << lines[1].toStdString();
}

TEST_F(ExportNotifierTest, AFolderThatCannotBeMadeFailsOnlyThatExport) {
  const QString kitchen = copy(kKitchen, "a.dng");
  // A plain file stands where a parent folder is needed, so out cannot be created beneath it.
  testing::writeFile(dir.filePath("blocker"), "a file where the folder should go");
  exporter.setConfig(
      exporter.state().config.copyWith({.outputDirectory = dir.filePath("blocker/out")}));
  ASSERT_TRUE(waitFor(exporter.exportBatch({kitchen})));
  ASSERT_TRUE(exporter.state().errorMessage);
  EXPECT_TRUE(exporter.state().errorMessage->startsWith(kitchen + ": could not create the folder"));
  EXPECT_FALSE(exporter.state().lastExportedPath);
  // Progress counts files dealt with, failed ones included, so it still reaches the end.
  EXPECT_EQ(exporter.state().progress, 1.0);
}

// A "{name}" template in the source's own format would write over the
// original photo.
TEST_F(ExportNotifierTest, NeverWritesOverTheSourcePhoto) {
  // A PNG source, PNG output and the bare "{name}" template, with no output folder set, lead back
  // to the very path of the source. The export must refuse that file and go on to the other one.
  const QString source = copy(kPhotos + "/other/nikon_p6000_derived_exif.png", "p.png");
  const QString other = copy(kKitchen, "k.dng");
  QFile original(source);
  ASSERT_TRUE(original.open(QIODevice::ReadOnly));
  // Keeps the bytes to compare after the batch; an existing file of the same size would prove
  // nothing.
  const QByteArray before = original.readAll();
  original.close();
  exporter.setConfig(exporter.state().config.copyWith(
      {.format = ExportFormat::png, .filenameTemplate = QStringLiteral("{name}")}));
  ASSERT_TRUE(waitFor(exporter.exportBatch({source, other})));
  EXPECT_EQ(exporter.state().errorMessage,
            source + ": the output " + source + " would replace the source");
  EXPECT_EQ(exporter.state().lastExportedPath, dir.filePath("shots/k.png"));
  ASSERT_TRUE(original.open(QIODevice::ReadOnly));
  EXPECT_EQ(original.readAll(), before);
}

// The future must still finish, but no state is published, not even a progress of 0.
TEST_F(ExportNotifierTest, AnEmptyBatchDoesNothing) {
  QSignalSpy changes(&exporter, &StateHolder::changed);
  ASSERT_TRUE(waitFor(exporter.exportBatch({})));
  EXPECT_EQ(changes.count(), 0);
}

}  // namespace
}  // namespace brumelin::app
