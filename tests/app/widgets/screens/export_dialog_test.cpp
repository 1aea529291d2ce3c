/*
 * Drives the export dialog as a user would, with clicks and keystrokes on widgets found by object
 * name, and checks its form, its locking during a run and the files written. Dialog and test share
 * one container: the exporter's state there carries the settings and the last error from one
 * dialog to the next. A typical export test copies sample photos, lists the folder, opens or
 * selects some, shows a dialog, fills in the output folder and waits for exportEnded. The
 * ExportDialogRules tests need no window and check the free functions behind texts, counts and
 * batch order.
 */
#include "screens/export_dialog.h"

#include <QComboBox>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTextEdit>
#include <QToolButton>
#include <functional>

#include "providers/export_provider.h"
#include "screens/scope_option.h"
#include "screens/scope_selector.h"
#include "widgets/widget_fixture.h"

namespace brumelin::app {
namespace {

// The order of calls matters: copy the shots, then openShots(), then openFirstShot(), which reads
// files[0] and needs a filled list.
class ExportDialogTest : public testing::WidgetFixture {
 protected:
  ExportNotifier& exporter() { return container.read(exportProvider); }

  // Lists the folder of shots and waits until all of them are there.
  void openShots(qsizetype count) {
    browser().openDirectory(shots());
    // ASSERT_TRUE leaves by a plain return, so a helper that uses it must return void; it ends the
    // helper, not the test.
    ASSERT_TRUE(eventually([&] { return browser().state().files.size() == count; }));
  }
  // The first shot focused and open in the editor, as after a click on it.
  void openFirstShot() {
    browser().selectFile(0);
    openPhoto(browser().state().files[0]);
  }

  std::unique_ptr<ExportDialog> showDialog(std::optional<ExportScope> scope) {
    // Shown with show() instead of exec(), so the test keeps control while the dialog is up. The
    // caller owns the dialog and ends it with the pointer.
    auto dialog = std::make_unique<ExportDialog>(container, scope);
    dialog->show();
    return dialog;
  }

  // Up over a window of 900 x 700.
  std::unique_ptr<ExportDialog> showOver(QWidget& window) {
    window.resize(900, 700);
    window.show();
    // The dialog has both a Qt parent and a unique_ptr. Callers therefore declare the window
    // first: the dialog is destroyed before it and takes itself off the parent's list, so it is
    // deleted once.
    auto dialog = std::make_unique<ExportDialog>(container, std::nullopt, &window);
    dialog->show();
    return dialog;
  }

  // Looks up by type and object name together, so the same button can be had as QPushButton,
  // QAbstractButton or plain QWidget. EXPECT rather than ASSERT, since the function returns a
  // value; the name in the message tells which lookup failed.
  template <class Widget>
  static Widget* part(const ExportDialog& dialog, const char* name) {
    auto* widget = dialog.findChild<Widget*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }
  static void click(const ExportDialog& dialog, const char* name) {
    QTest::mouseClick(part<QAbstractButton>(dialog, name), Qt::LeftButton);
  }
  // Replaces the field's text keystroke by keystroke, as typing does.
  static void type(const ExportDialog& dialog, const char* name, const QString& text) {
    auto* field = part<QLineEdit>(dialog, name);
    field->selectAll();
    // Backspace clears the selection even when the new text is empty; keyClicks with no characters
    // would leave the old text standing.
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
  }
  // Presses "Export" and waits until the dialog has dealt with the outcome.
  static void exportAndWait(ExportDialog& dialog) {
    // The spy is new for each export and set before the click, so one signal means this run, even
    // if it ends at once.
    QSignalSpy ended(&dialog, &ExportDialog::exportEnded);
    click(dialog, "exportAction");
    ASSERT_TRUE(eventually([&] { return ended.count() == 1; }));
  }

  QString outputFolder() const { return dir.filePath("out"); }
  // Sorted by name, so tests can compare whole lists; a folder that does not exist gives an empty
  // one.
  QStringList written() const { return QDir(outputFolder()).entryList(QDir::Files, QDir::Name); }
  static bool decodes(const QString& path) { return !QImage(path).isNull(); }

  // After a failure: the lines are shown, nothing is locked, and the error
  // is still there when the dialog is opened again.
  void expectUsableWithError(ExportDialog& dialog, const QString& message) {
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(part<QTextEdit>(dialog, "errorBox")->isVisible());
    EXPECT_EQ(part<QTextEdit>(dialog, "errorBox")->toPlainText(), message);
    EXPECT_FALSE(part<QWidget>(dialog, "progressText")->isVisible());
    for (const char* control : {"exportAction", "cancelButton", "closeButton", "outputFolder",
                                "filename", "formatPNG", "exportSize", "colorSpace", "exif"})
      EXPECT_TRUE(part<QWidget>(dialog, control)->isEnabled()) << control;
    EXPECT_EQ(part<QPushButton>(dialog, "exportAction")->text(), "Export");
    click(dialog, "cancelButton");
    EXPECT_FALSE(dialog.isVisible());
    const auto reopened = showDialog(ExportScope::current);
    EXPECT_EQ(part<QTextEdit>(*reopened, "errorBox")->toPlainText(), message);
  }
};

TEST(ExportDialogRules, TemplateProgressAndBatchSources) {
  EXPECT_EQ(effectiveFilenameTemplate(""), "{name}_edited");
  EXPECT_EQ(effectiveFilenameTemplate("  \t "), "{name}_edited");
  EXPECT_EQ(effectiveFilenameTemplate(" {index}_{name} "), "{index}_{name}");
  EXPECT_EQ(exportProgressText(0.0), "Exporting… 0%");
  EXPECT_EQ(exportProgressText(1.0 / 3.0), "Exporting… 33%");
  EXPECT_EQ(exportProgressText(2.0 / 3.0), "Exporting… 67%");

  FileBrowserState folder;
  folder.files = {"/s/a", "/s/b", "/s/c", "/s/d"};
  // Out of folder order and with a path from elsewhere: the batch comes back as a, d, in the
  // folder's order and without the stranger. For the current scope it is empty.
  folder.multiSelected = {"/s/d", "/s/a", "/elsewhere/x"};
  EXPECT_EQ(batchSources(ExportScope::selected, folder), QStringList({"/s/a", "/s/d"}));
  EXPECT_EQ(batchSources(ExportScope::all, folder), folder.files);
  EXPECT_EQ(batchSources(ExportScope::current, folder), QStringList());
}

TEST(ExportDialogRules, TheReportCountsTheFilesWritten) {
  // Each line of the error stands for one photo that failed: 5 sources less 2 lines leaves 3. The
  // last run has more lines than sources, 1 less 2, and must give 0, not −1.
  const struct {
    int sources;
    std::optional<QString> error;
    int written;
  } runs[] = {{1, std::nullopt, 1},
              {1, "/s/a.jpg: cannot write", 0},
              {5, std::nullopt, 5},
              {5, "/s/a.jpg: cannot write\n/s/b.jpg: cannot write", 3},
              {1, "/s/a.jpg: x\n/s/b.jpg: y", 0}};
  for (const auto& run : runs)
    EXPECT_EQ(exportedCount(run.sources, run.error), run.written) << run.sources;
  EXPECT_EQ(exportReportText(3, "/home/me/out"), "Exported 3 photos to /home/me/out");
  EXPECT_EQ(exportReportText(1, "/home/me/out"), "Exported 1 photo to /home/me/out");
  EXPECT_EQ(exportFolderUrl("/home/me/my photos"), QUrl("file:///home/me/my%20photos"));
}

// The scope asked for is honoured only if it can be used, otherwise the current photo is taken;
// with nothing asked, a selection wins over the current photo.
TEST_F(ExportDialogTest, ScopeIsPreselectedFromWhatIsOpenAndSelected) {
  struct Row {
    std::optional<ExportScope> asked;
    ExportScope preselected;
  };
  struct Stage {
    const char* name;
    std::function<void()> enter;  // builds on the stage before
    QString selectedText;
    QString allText;
    std::vector<Row> rows;
  };
  // The stages run in order on one container, so the third still has the files and the open photo
  // of the second.
  const std::vector<Stage> stages{
      {"no photo",
       [] {},
       "Selected — none",
       "All in folder (0 photos)",
       {{std::nullopt, ExportScope::current},
        {ExportScope::selected, ExportScope::current},
        {ExportScope::all, ExportScope::current}}},
      {"one photo open",
       [&] {
         for (const char* name : {"a.dng", "b.arw", "c.dng"}) copy(kKitchen, name);
         openShots(3);
         openFirstShot();
       },
       "Selected — none",
       "All in folder (3 photos)",
       {{std::nullopt, ExportScope::current},
        {ExportScope::selected, ExportScope::current},
        {ExportScope::all, ExportScope::all}}},
      {"three selected",
       [&] {
         // Two toggles make three: the focused first shot counts as selected once others join it.
         browser().toggleMultiSelect(1);
         browser().toggleMultiSelect(2);
       },
       "Selected (3 photos)",
       "All in folder (3 photos)",
       {{std::nullopt, ExportScope::selected},
        {ExportScope::selected, ExportScope::selected},
        {ExportScope::current, ExportScope::current}}},
  };
  for (const Stage& stage : stages) {
    SCOPED_TRACE(stage.name);
    stage.enter();
    for (const Row& row : stage.rows) {
      SCOPED_TRACE(row.asked ? toString(*row.asked) : "no scope");
      const auto dialog = showDialog(row.asked);
      EXPECT_EQ(dialog->scope(), row.preselected);
      const auto* scopes = part<ScopeSelector>(*dialog, "scope");
      EXPECT_TRUE(scopes->option(row.preselected)->isChecked());
      EXPECT_EQ(scopes->option(ExportScope::selected)->text(), stage.selectedText);
      EXPECT_EQ(scopes->option(ExportScope::all)->text(), stage.allText);
      EXPECT_TRUE(scopes->option(ExportScope::current)->isEnabled());
      // The expected state is read off the expected text: "photos" is missing from "Selected —
      // none", and "(0" marks the empty folder.
      EXPECT_EQ(scopes->option(ExportScope::selected)->isEnabled(),
                stage.selectedText.contains("photos"));
      EXPECT_EQ(scopes->option(ExportScope::all)->isEnabled(), !stage.allText.contains("(0"));
    }
  }
}

TEST_F(ExportDialogTest, FormEditsItsOwnCopyUntilExport) {
  const auto dialog = showDialog(std::nullopt);
  auto* quality = part<QSlider>(*dialog, "qualitySlider");
  quality->setValue(80);
  EXPECT_EQ(part<QLabel>(*dialog, "qualityLabel")->text(), "Quality 80");
  // PNG hides the quality but does not reset it: back in JPEG the 80 is still in the config.
  click(*dialog, "formatPNG");
  EXPECT_FALSE(quality->isVisible());
  click(*dialog, "formatJPEG");
  EXPECT_TRUE(quality->isVisible());
  EXPECT_EQ(dialog->config().quality, 80);

  type(*dialog, "outputFolder", "  /photos/out  ");
  EXPECT_EQ(dialog->config().outputDirectory, "/photos/out");
  QString pickerTitle;
  dialog->setFolderPicker([&](QWidget*, const QString& title, const QString&) {
    pickerTitle = title;
    return QStringLiteral("/picked");
  });
  click(*dialog, "browseButton");
  EXPECT_EQ(pickerTitle, "Choose output folder");
  EXPECT_EQ(part<QLineEdit>(*dialog, "outputFolder")->text(), "/picked");
  // An empty answer means the picker was dismissed; the folder already chosen has to stay.
  dialog->setFolderPicker([](QWidget*, const QString&, const QString&) { return QString(); });
  click(*dialog, "browseButton");
  EXPECT_EQ(dialog->config().outputDirectory, "/picked");

  // Down on a closed combo box moves to the next entry, so these checks rest on the order of the
  // lists.
  QTest::keyClick(part<QComboBox>(*dialog, "colorSpace"), Qt::Key_Down);
  QTest::keyClick(part<QComboBox>(*dialog, "exif"), Qt::Key_Down);
  EXPECT_EQ(dialog->config().colorSpace, ExportColorSpace::adobeRGB);
  EXPECT_EQ(dialog->config().exifHandling, ExifHandling::strip);

  // The exporter still holds the defaults after all these edits, and cancelling must not hand them
  // over either.
  EXPECT_EQ(exporter().state().config, ExportConfig{});
  click(*dialog, "cancelButton");
  EXPECT_EQ(dialog->result(), QDialog::Rejected);
  EXPECT_EQ(exporter().state().config, ExportConfig{});
}

TEST_F(ExportDialogTest, OverAWindowAClickOnTheDimmedPartClosesIt) {
  QWidget window;
  const auto dialog = showOver(window);
  EXPECT_EQ(dialog->size(), window.size());
  auto* card = part<QFrame>(*dialog, "exportCard");
  EXPECT_EQ(card->width(), ExportDialog::cardWidth);
  // mouseClick sends the event straight to the dialog, not to the child under the point, so the
  // position alone decides: the card's centre keeps it open, while (5, 5) lies outside the card
  // and closes it.
  QTest::mouseClick(dialog.get(), Qt::LeftButton, {}, card->geometry().center());
  EXPECT_TRUE(dialog->isVisible());
  QTest::mouseClick(dialog.get(), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(dialog->result(), QDialog::Rejected);
}

TEST_F(ExportDialogTest, OverAWindowTheDimFollowsItsSizeAndEscapeClosesIt) {
  QWidget window;
  const auto dialog = showOver(window);
  // Inside the window, not a window of its own: no compositor is needed to
  // see the window through the dim.
  EXPECT_FALSE(dialog->isWindow());
  const auto* card = part<QFrame>(*dialog, "exportCard");
  window.resize(1300, 900);
  ASSERT_TRUE(eventually([&] { return window.size() == QSize(1300, 900); }));
  // The dialog is a child widget, so its geometry is in the window's coordinates and can be
  // compared with rect(), which starts at 0, 0.
  EXPECT_EQ(dialog->geometry(), window.rect());
  EXPECT_EQ(card->geometry().center(), window.rect().center());
  QTest::keyClick(part<QLineEdit>(*dialog, "filename"), Qt::Key_Escape);
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(dialog->result(), QDialog::Rejected);
}

TEST_F(ExportDialogTest, ExportsTheCurrentPhotoUnderTheTemplateIntoTheChosenFolder) {
  copy(kKitchen, "shot.dng");
  openShots(1);
  openFirstShot();
  // {name} is the shot's name without its extension and the format adds .jpeg, so " {name}_mine "
  // is trimmed and gives shot_mine.jpeg.
  const struct {
    QString typed;
    QString fileName;
  } rows[] = {
      {"", "shot_edited.jpeg"},
      {"   ", "shot_edited.jpeg"},
      {" {name}_mine ", "shot_mine.jpeg"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.typed.toStdString());
    const auto dialog = showDialog(ExportScope::current);
    type(*dialog, "outputFolder", " " + outputFolder() + " ");
    type(*dialog, "filename", row.typed);
    exportAndWait(*dialog);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_FALSE(dialog->isVisible());
    // The exporter keeps the template that took effect, so an empty field is stored as
    // "{name}_edited".
    EXPECT_EQ(exporter().state().config.filenameTemplate, effectiveFilenameTemplate(row.typed));
    EXPECT_TRUE(decodes(QDir(outputFolder()).filePath(row.fileName)));
  }
}

// What exiftool reads of a written file.
QString exiftoolTag(const QString& tag, const QString& path) {
  QProcess exiftool;
  // -s3 prints the bare value without the tag's name. If exiftool cannot be started the result is
  // an empty string, which fails the caller's comparison.
  exiftool.start(QStringLiteral("exiftool"), {"-s3", "-" + tag, path});
  exiftool.waitForFinished(60000);
  return QString::fromUtf8(exiftool.readAllStandardOutput()).trimmed();
}

// "Color Space" starts at "sRGB", shows a choice kept from an earlier export,
// and the file is written in the space chosen: its profile and its EXIF say so.
TEST_F(ExportDialogTest, TheChosenColorSpaceIsTheWrittenFilesProfile) {
  copy(kKitchen, "shot.dng");
  openShots(1);
  openFirstShot();
  {
    const auto dialog = showDialog(ExportScope::current);
    EXPECT_EQ(part<QComboBox>(*dialog, "colorSpace")->currentText(), "sRGB");
  }
  // Puts the setting where an earlier export would have left it. The dialog takes it over when
  // built, so a new one is shown afterwards.
  exporter().setConfig(ExportConfig{}.copyWith({.colorSpace = ExportColorSpace::proPhotoRGB}));
  const auto dialog = showDialog(ExportScope::current);
  auto* colorSpace = part<QComboBox>(*dialog, "colorSpace");
  EXPECT_EQ(colorSpace->currentText(), "ProPhoto RGB");
  QTest::keyClick(colorSpace, Qt::Key_Up);
  EXPECT_EQ(colorSpace->currentText(), "Adobe RGB");
  type(*dialog, "outputFolder", outputFolder());
  exportAndWait(*dialog);
  const QString file = QDir(outputFolder()).filePath("shot_edited.jpeg");
  ASSERT_TRUE(decodes(file));
  EXPECT_EQ(exiftoolTag("ProfileDescription", file), "Adobe RGB (1998) compatible (brumelin)");
  // The # asks exiftool for the number itself. EXIF has 1 for sRGB and 65535 for uncalibrated, so
  // for Adobe RGB it is the profile that names the space.
  EXPECT_EQ(exiftoolTag("ColorSpace#", file), "65535");
}

// The size row: a long edge of the photographer's (its field shown only
// then), written at that size and offered again the next time, as the
// dialog's other settings are.
TEST_F(ExportDialogTest, TheSizeRowSetsTheLongEdgeAndIsOfferedAgain) {
  copy(kKitchen, "shot.dng");  // 1200 x 900
  openShots(1);
  openFirstShot();
  const auto dialog = showDialog(ExportScope::current);
  auto* size = part<QComboBox>(*dialog, "exportSize");
  auto* longEdge = part<QSpinBox>(*dialog, "longEdge");
  EXPECT_EQ(size->currentText(), "Editing size");
  EXPECT_FALSE(longEdge->isVisible());
  QStringList offered;
  for (int i = 0; i < size->count(); ++i) offered << size->itemText(i);
  EXPECT_EQ(offered, QStringList({"Editing size", "Long edge", "Full resolution"}));

  QTest::keyClick(size, Qt::Key_Down);
  EXPECT_EQ(dialog->config().size, ExportSize::longEdge);
  EXPECT_TRUE(longEdge->isVisible());
  longEdge->selectAll();
  QTest::keyClicks(longEdge, "1000");
  EXPECT_EQ(dialog->config().longEdge, 1000);
  type(*dialog, "outputFolder", outputFolder());
  exportAndWait(*dialog);
  // The short edge follows: 900 × 1000 / 1200 = 750.
  EXPECT_EQ(QImage(QDir(outputFolder()).filePath("shot_edited.jpeg")).size(), QSize(1000, 750));

  const auto again = showDialog(ExportScope::current);
  EXPECT_EQ(part<QComboBox>(*again, "exportSize")->currentText(), "Long edge");
  EXPECT_EQ(part<QSpinBox>(*again, "longEdge")->value(), 1000);
  EXPECT_TRUE(part<QSpinBox>(*again, "longEdge")->isVisible());
  // Full resolution hides the field, yet 1000 stays in the config for a later return to "Long
  // edge".
  QTest::keyClick(part<QComboBox>(*again, "exportSize"), Qt::Key_Down);
  EXPECT_EQ(again->config().size, ExportSize::full);
  EXPECT_FALSE(part<QSpinBox>(*again, "longEdge")->isVisible());
  EXPECT_EQ(again->config().longEdge, 1000);
}

TEST_F(ExportDialogTest, EnterInTheFormExportsAsTheDefaultButtonDoes) {
  copy(kKitchen, "shot.dng");
  openShots(1);
  openFirstShot();
  const auto dialog = showDialog(ExportScope::current);
  type(*dialog, "outputFolder", outputFolder());
  // exportAndWait() would click the button, so the waiting is done by hand and the key alone
  // starts the export.
  QSignalSpy ended(dialog.get(), &ExportDialog::exportEnded);
  QTest::keyClick(part<QLineEdit>(*dialog, "filename"), Qt::Key_Return);
  ASSERT_TRUE(eventually([&] { return ended.count() == 1; }));
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
  EXPECT_EQ(written(), QStringList({"shot_edited.jpeg"}));
}

TEST_F(ExportDialogTest, BatchOfTheSelectionWritesOneFilePerPhotoInFolderOrderShowingProgress) {
  copy(kKitchen, "a.dng");
  copy(kLivingRoom, "b.arw");
  copy(kKitchen, "c.dng");
  openShots(3);
  // b stays out, so the index must count the batch and not the folder: c is third in the folder
  // but becomes 0002.
  browser().selectFile(2);
  browser().toggleMultiSelect(0);  // selected last to first
  const auto dialog = showDialog(std::nullopt);
  ASSERT_EQ(dialog->scope(), ExportScope::selected);
  type(*dialog, "outputFolder", outputFolder());
  type(*dialog, "filename", "{index}_{name}");

  // What the dialog shows at each step of the run.
  QStringList progressTexts;
  bool lockedThroughout = true;
  // Runs inside the exporter's changed signal. Qt calls slots in the order they were connected, so
  // whatever the dialog connected to it while being built has run before this reads the label. The
  // dialog as context ends the connection with it.
  QObject::connect(&exporter(), &StateHolder::changed, dialog.get(), [&] {
    if (!exporter().state().isExporting) return;
    progressTexts << part<QLabel>(*dialog, "progressText")->text();
    QTest::keyClick(dialog.get(), Qt::Key_Escape);  // refused while running
    lockedThroughout =
        lockedThroughout && dialog->isVisible() &&
        part<QPushButton>(*dialog, "exportAction")->text() == "Exporting…" &&
        !part<QWidget>(*dialog, "exportAction")->isEnabled() &&
        !part<QWidget>(*dialog, "outputFolder")->isEnabled() &&
        !part<QWidget>(*dialog, "closeButton")->isEnabled() &&
        !part<ScopeSelector>(*dialog, "scope")->option(ExportScope::current)->isEnabled();
  });
  exportAndWait(*dialog);

  // Two photos make three steps: 0 / 2, 1 / 2 and 2 / 2.
  EXPECT_EQ(progressTexts, QStringList({"Exporting… 0%", "Exporting… 50%", "Exporting… 100%"}));
  EXPECT_TRUE(lockedThroughout);
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
  ASSERT_EQ(written(), QStringList({"0001_a.jpeg", "0002_c.jpeg"}));
  for (const QString& name : written())
    EXPECT_TRUE(decodes(QDir(outputFolder()).filePath(name))) << name.toStdString();
}

TEST_F(ExportDialogTest, TruncatedRawInTheSelectionShowsItsLineWhileTheOthersAreWritten) {
  copy(kKitchen, "a.dng");
  const QString bad = copy(kTruncated, "b.dng");
  copy(kLivingRoom, "c.arw");
  openShots(3);
  browser().selectFile(0);
  // The range from the focused first shot to the third takes in all three, the truncated one in
  // the middle, so the run has to go on past a failure.
  browser().rangeSelect(2);
  const auto dialog = showDialog(ExportScope::selected);
  type(*dialog, "outputFolder", outputFolder());
  QSignalSpy reported(dialog.get(), &ExportDialog::exported);
  exportAndWait(*dialog);
  // The two written are reported; the failure stays in the window.
  ASSERT_EQ(reported.count(), 1);
  EXPECT_EQ(reported.first().at(0).toInt(), 2);
  EXPECT_EQ(reported.first().at(1).toString(), QFileInfo(outputFolder()).absoluteFilePath());

  const std::optional<QString> message = exporter().state().errorMessage;
  ASSERT_TRUE(message);
  // One failure is one line that starts with the photo's path; the 2 reported above is 3 sources
  // less this line.
  EXPECT_TRUE(message->startsWith(bad + ": ")) << message->toStdString();
  EXPECT_FALSE(message->contains('\n'));
  EXPECT_EQ(written(), QStringList({"a_edited.jpeg", "c_edited.jpeg"}));
  expectUsableWithError(*dialog, *message);
}

TEST_F(ExportDialogTest, OutputFolderThatCannotBeMadeShowsTheReasonAndWritesNothing) {
  copy(kKitchen, "shot.dng");
  openShots(1);
  openFirstShot();
  // A path below a plain file cannot be created whatever the permissions are, so the failure does
  // not depend on who runs the test.
  QFile blocker(dir.filePath("blocker"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));  // a file where a folder should go
  const auto dialog = showDialog(ExportScope::current);
  type(*dialog, "outputFolder", dir.filePath("blocker/out"));
  QSignalSpy reported(dialog.get(), &ExportDialog::exported);
  exportAndWait(*dialog);
  EXPECT_EQ(reported.count(), 0);  // nothing written, nothing to report

  // The wording is left open; what counts is that there is a message and that the dialog shows the
  // same one.
  const std::optional<QString> message = exporter().state().errorMessage;
  ASSERT_TRUE(message);
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("blocker/out/shot_edited.jpeg")));
  expectUsableWithError(*dialog, *message);
}

}  // namespace
}  // namespace brumelin::app
