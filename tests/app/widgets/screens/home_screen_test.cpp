/*
 * Drives the home screen in-process and checks what a user would see: menu entries, buttons,
 * status messages, panel widths, zoom, ratings, undo and export. HomeScreenTest adds lookups and
 * helpers to HomeScreenFixture, and the tests act through keys, clicks, menu triggers or direct
 * calls, then compare the widgets with the state behind them. Opening, rendering, exporting and
 * deleting finish later, so a test first waits with waitForOpen or eventually and asserts
 * afterwards. Table-driven tests mostly run their rows on one screen, so a row may start from the
 * state the previous row left.
 */
#include "screens/home_screen.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QUrl>

#include "providers/export_provider.h"
#include "providers/fullscreen_provider.h"
#include "providers/rating_provider.h"
#include "qt_test_support.h"
#include "screens/export_dialog.h"
#include "screens/home_menu_bar.h"
#include "screens/panel_widths.h"
#include "screens/toolbar.h"
#include "utils/xmp_sidecar.h"
#include "widgets/controls/bar_button.h"
#include "widgets/controls/toolbar_button.h"
#include "widgets/dialogs/confirmation_box.h"
#include "widgets/dialogs/delete_confirmation.h"
#include "widgets/file_browser/browser_footer.h"
#include "widgets/file_browser/file_browser_panel.h"
#include "widgets/file_browser/rating_filter_dropdown.h"
#include "widgets/preview/zoom_math.h"
#include "widgets/screens/home_screen_fixture.h"

namespace brumelin::app {
namespace {

using testing::HomeScreenFixture;

// One row feeds both drag functions with the same width and movement. The left panel grows with a
// positive dx and the right panel shrinks with it, so the two expected results move in opposite
// directions until a bound stops them.
struct PanelDrag {
  const char* name;
  double width;
  double dx;
  double left;   // dragLeftPanel(width, dx)
  double right;  // dragRightPanel(width, dx)
};

TEST(PanelWidthsTest, DragsStayWithinEachPanelsRange) {
  // The rows pin the bounds 80 to 350 for the left panel and 250 to 450 for the right one. With
  // width 330 and dx -250, the left panel gets 330 - 250 = 80, exactly its minimum, while the
  // right one would get 330 + 250 = 580 and is held at 450. In the first row nothing moves, yet
  // 110 is raised to 250 on the right, so the clamp also applies without a movement.
  const PanelDrag drags[] = {
      {"no movement below the right range", 110, 0, 110, 250},
      {"a little to the right", 300, 20, 320, 280},
      {"far to the right", 300, 900, 350, 250},
      {"far to the left", 300, -900, 80, 450},
      {"onto the lower bounds", 330, -250, 80, 450},
  };
  for (const PanelDrag& drag : drags) {
    SCOPED_TRACE(drag.name);
    EXPECT_EQ(dragLeftPanel(drag.width, drag.dx), drag.left);
    EXPECT_EQ(dragRightPanel(drag.width, drag.dx), drag.right);
  }
  // The starting widths lie inside the ranges above. The handle test further down counts from
  // them, so changing one here changes its expected numbers too.
  EXPECT_EQ(kLeftPanelWidth.initial, 110);
  EXPECT_EQ(kRightPanelWidth.initial, 300);
}

// Shared base of most tests below: short ways to menu entries and bar buttons, an export run
// through the dialog, and a counter of preview renders.
class HomeScreenTest : public HomeScreenFixture {
 protected:
  HomeMenuBar& bar() { return screen->menuBar(); }
  // The key is the entry's fixed name, not its visible text: "Export Selected" still finds the
  // entry when it reads "Export Selected (2)…". The result is dereferenced unchecked, so the key
  // has to name an existing entry.
  QString entryText(const char* key) { return bar().entry(QString::fromLatin1(key))->text(); }
  bool entryEnabled(const char* key) { return bar().entry(QString::fromLatin1(key))->isEnabled(); }
  // Exports the folder's photos into a new folder through the dialog, as the
  // user does, and waits for the report; the folder's path.
  QString exportAllThroughTheDialog() {
    // The output folder is put into the export configuration before the dialog opens, so no folder
    // has to be picked in it.
    const QString out = dir.filePath("out");
    QDir().mkpath(out);
    container.read(exportProvider).setConfig(ExportConfig{}.copyWith({.outputDirectory = out}));
    screen->showExportDialog(ExportScope::all);
    auto* dialog = screen->findChild<ExportDialog*>();
    EXPECT_NE(dialog, nullptr);
    // EXPECT_NE does not stop the helper, and a function returning a value cannot use ASSERT, so
    // the null case leaves here before the dialog is used.
    if (!dialog) return out;
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("exportAction")),
                      Qt::LeftButton);
    // The wait ends on a text that starts with "Exported". A message of that kind still showing
    // from an earlier export would end it at once, so call this helper before any other export in
    // a test.
    EXPECT_TRUE(eventually([&] { return screen->statusMessage().text().startsWith("Exported"); }));
    return out;
  }
  // Returns a reference to the looked-up button without a check, so the role has to be one the
  // menu bar knows.
  BarButton& button(const char* role) { return *bar().button(QString::fromLatin1(role)); }
  // Counts from now on how many times the open photo goes into `processing`.
  void countProcessing() {
    // The counter and the last seen status are shared pointers because the lambda below outlives
    // this call and needs both on every later change.
    auto count = std::make_shared<int>(0);
    // Starting from the current status means that a render already running when counting begins is
    // not counted.
    auto previous = std::make_shared<ImageLoadingStatus>(image().state().status);
    QObject::connect(&image(), &StateHolder::changed, screen.get(), [this, count, previous] {
      const ImageLoadingStatus now = image().state().status;
      // The holder's changed signal can fire several times within one status, so only the step
      // from another status into processing counts. The sequence ready, processing, processing,
      // ready would add one.
      if (now == ImageLoadingStatus::processing && *previous != now) ++*count;
      *previous = now;
    });
    processing_ = count;
  }
  // Null until countProcessing has run, so a test calls that before reading the count.
  std::shared_ptr<int> processing_;
};

// One state of the folder and selection with the texts and enabled flags expected for it. The
// flags that depend just on having a photo are not stored here; the test derives them from
// samples.
struct FileMenuCase {
  const char* name;
  QStringList samples;
  // The first photo is selected by selectFile, so a value of 1 adds no toggle and 2 toggles one
  // more.
  int multiSelected;  // photos toggled into the selection, from the first
  const char* exportSelected;
  // True from two selected photos up; a single one is covered by Export Current.
  bool selectedEnabled;
  const char* exportAll;
  bool duplicatesEnabled;
  const char* batchLabel;
  const char* batchToolTip;
};

TEST_F(HomeScreenTest, FileMenuAndFolderButtonsFollowTheFolderAndTheSelection) {
  const QString nikon = kNikon, sony = kSony;
  // The row without a folder has to stay first: it opens nothing and relies on the fresh screen,
  // and no later step closes a folder again.
  const FileMenuCase cases[] = {
      {"no folder",
       {},
       0,
       "Export Selected…",
       false,
       "Export All in Folder…",
       false,
       "All",
       "Auto on all 0 photos (shared)"},
      {"one photo",
       {nikon},
       1,
       "Export Selected…",
       false,
       "Export All in Folder (1)…",
       false,
       "All",
       "Auto on all 1 photos (shared)"},
      {"two photos, one selected",
       {nikon, sony},
       1,
       "Export Selected…",
       false,
       "Export All in Folder (2)…",
       true,
       "All",
       "Auto on all 2 photos (shared)"},
      {"two photos, both selected",
       {nikon, sony},
       2,
       "Export Selected (2)…",
       true,
       "Export All in Folder (2)…",
       true,
       "Sel",
       "Auto on 2 selected (per photo)"},
  };
  for (const FileMenuCase& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.samples.isEmpty()) {
      // The previous row's photos are removed before the next ones are copied in, otherwise the
      // folder counts would include both.
      QDir(shots()).removeRecursively();
      openFolderOf(c.samples);
      browser().selectFile(0);
      // For two selected photos this runs once, with i = 1. Photo 0 is left out because toggling
      // it would take it out of the selection again.
      for (int i = 1; i < c.multiSelected; ++i) browser().toggleMultiSelect(i);
      // The path is read after the toggles, since toggling moves the focus and with it the photo
      // that gets opened.
      waitForOpen(browser().state().selectedFilePath().value());
    }
    EXPECT_EQ(entryText("Export Selected"), c.exportSelected);
    EXPECT_EQ(entryEnabled("Export Selected"), c.selectedEnabled);
    EXPECT_EQ(entryText("Export All in Folder"), c.exportAll);
    // Export All, Export Current and the batch button need just one photo in the folder, so an
    // empty sample list stands for disabled.
    EXPECT_EQ(entryEnabled("Export All in Folder"), !c.samples.isEmpty());
    EXPECT_EQ(entryEnabled("Export Current"), !c.samples.isEmpty());
    EXPECT_EQ(button("duplicates").isEnabled(), c.duplicatesEnabled);
    EXPECT_EQ(button("batchAuto").isEnabled(), !c.samples.isEmpty());
    EXPECT_EQ(button("batchAuto").label(), c.batchLabel);
    EXPECT_EQ(button("batchAuto").toolTip(), c.batchToolTip);
    // Opening a file and leaving the program do not depend on the folder, so they stay enabled in
    // all four rows.
    EXPECT_TRUE(entryEnabled("Open File"));
    EXPECT_TRUE(entryEnabled("Exit"));
  }
}

TEST_F(HomeScreenTest, MenusHoldTheirEntriesWithShortcutLabels) {
  // Flattens a menu into one string per action, in menu order: "text|shortcut", with nothing after
  // the bar when there is no shortcut and "-" for a separator. PortableText keeps the shortcut
  // names the same on each platform and in each language. Comparing whole lists also catches a
  // moved, added or missing entry.
  const auto texts = [&](const char* title) {
    QStringList entries;
    for (QAction* action : bar().menu(QString::fromLatin1(title))->actions())
      entries << (action->isSeparator()
                      ? QStringLiteral("-")
                      : action->text() + QStringLiteral("|") +
                            action->shortcut().toString(QKeySequence::PortableText));
    return entries;
  };
  EXPECT_EQ(texts("File"),
            (QStringList{"Open File|Ctrl+O", "Open Folder|", "-", "Export Current…|Ctrl+S",
                         "Export Selected…|", "Export All in Folder…|", "-", "Exit|"}));
  EXPECT_EQ(texts("Edit"),
            (QStringList{"Undo|Ctrl+Z", "Redo|Ctrl+Shift+Z", "-",
                         "Paste Selected Settings…|Ctrl+Shift+V", "Reset All|Ctrl+R"}));
  EXPECT_EQ(texts("View"), (QStringList{"Fullscreen|F11"}));
  EXPECT_EQ(texts("Help"),
            (QStringList{"About Brumelin|", "Resource Usage|", "Keyboard Shortcuts|"}));
  // The bar's real height has to match the constant it publishes for layout.
  EXPECT_EQ(bar().height(), HomeMenuBar::barHeight);
}

TEST_F(HomeScreenTest, QuickEditsRefreshThePreviewOnceWithTheLastValue) {
  openFolderOf({kNikon});
  selectAndOpen(0);
  // Counting starts after the photo is open, so the renders of opening it do not enter the count.
  countProcessing();
  // Reads how often the performance monitor has timed a preview refresh. An operation that has not
  // been recorded yet is absent from the list and counts as 0, and the test uses the difference to
  // the starting value.
  const auto timedRefreshes = [&] {
    for (const auto& entry : monitor().operations())
      if (entry.name == "Preview refresh") return entry.stats.count;
    return qint64(0);
  };
  const qint64 refreshesBefore = timedRefreshes();
  for (double exposure : {0.5, 1.0, 1.5}) edit().updateExposure(exposure);
  // The edits only schedule a refresh. Nothing has been rendered while control is still in this
  // function, because the event loop has not run since the first edit.
  EXPECT_TRUE(screen->previewRefreshPending());
  EXPECT_EQ(*processing_, 0);
  ASSERT_TRUE(eventually([&] { return timedRefreshes() > refreshesBefore; }));
  // Kept as a value, because renderedWith below replaces the preview buffer in the image state.
  const QByteArray shown = *image().state().previewBuffer;
  EXPECT_EQ(*processing_, 1);
  EXPECT_EQ(timedRefreshes() - refreshesBefore, 1);

  // The preview shown is the one of the last value, not of an earlier one.
  const auto renderedWith = [&](double exposure) {
    EXPECT_TRUE(testing::waitFor(
        image().refreshPreview(edit().state().params.copyWith({.exposure = exposure}))));
    return *image().state().previewBuffer;
  };
  // The difference to 0.5 shows that exposure changes the bytes at all; without it the equality
  // with 1.5 would prove nothing.
  EXPECT_NE(shown, renderedWith(0.5));
  EXPECT_EQ(shown, renderedWith(1.5));
}

// A change made while a batch of edited thumbnails renders is shown once the
// batch is done, not only after the next change.
TEST_F(HomeScreenTest, AnEditDuringAThumbnailBatchReachesThePreviewAfterIt) {
  openFolderOf({kNikon, kSony, kOlympus});
  selectAndOpen(0);
  EditedThumbnailRenderer& renderer = container.read(editedThumbnailRendererProvider);
  const QByteArray before = *image().state().previewBuffer;
  // The batch covers the two photos that are not open, so the preview of the open one can change
  // only through the edit below.
  renderer.renderEditedThumbnails({browser().state().files[1], browser().state().files[2]});
  // If the batch were already over, the edit would not fall into it and the test would pass
  // without testing anything.
  ASSERT_TRUE(renderer.isRenderingEditedThumbnails());
  edit().updateExposure(1.5);
  // All three conditions are needed: the batch has ended, no refresh is waiting any more, and the
  // preview differs from the one before the edit.
  ASSERT_TRUE(eventually([&] {
    return !renderer.isRenderingEditedThumbnails() && !screen->previewRefreshPending() &&
           *image().state().previewBuffer != before;
  }));
  const QByteArray shown = *image().state().previewBuffer;
  // A fresh render with the current settings serves as reference. Equal bytes mean that the
  // automatic refresh used the edited values.
  EXPECT_TRUE(testing::waitFor(image().refreshPreview(edit().state().params)));
  EXPECT_EQ(shown, *image().state().previewBuffer);
}

TEST_F(HomeScreenTest, UndoAndRedoThroughMenuButtonsAndKeys) {
  // These two edits make a history of exposure 0, 1 and 2, with 2 current. No photo is needed for
  // that.
  edit().updateExposure(1);
  edit().updateExposure(2);
  struct Step {
    const char* name;
    std::function<void()> act;
    double exposure;
  };
  // The steps share one history, so each expected exposure follows from the row before. From 2
  // they give 1, 2, 2, 2, 1, 2, 1, 2, 0 and 1. Inserting or moving a row changes the numbers after
  // it.
  const Step steps[] = {
      {"Ctrl+Z undoes", [&] { press(Qt::Key_Z, Qt::ControlModifier); }, 1},
      {"Ctrl+Shift+Z redoes", [&] { press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); },
       2},
      {"Ctrl+Shift+Z with nothing to redo does not undo",
       [&] { press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); }, 2},
      {"Ctrl+Alt+Z does nothing", [&] { press(Qt::Key_Z, Qt::ControlModifier | Qt::AltModifier); },
       2},
      {"menu Undo", [&] { bar().entry("Undo")->trigger(); }, 1},
      {"Ctrl+Y redoes", [&] { press(Qt::Key_Y, Qt::ControlModifier); }, 2},
      {"undo button", [&] { QTest::mouseClick(&button("undo"), Qt::LeftButton); }, 1},
      {"redo button", [&] { QTest::mouseClick(&button("redo"), Qt::LeftButton); }, 2},
      {"menu Undo twice",
       [&] {
         bar().entry("Undo")->trigger();
         bar().entry("Undo")->trigger();
       },
       0},
      {"menu Redo", [&] { bar().entry("Redo")->trigger(); }, 1},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.act();
    EXPECT_EQ(edit().state().params.exposure, step.exposure);
    // Checked after each step, so both ends of the history are covered: at exposure 0 the Undo
    // entry is disabled, at 2 the redo button is.
    EXPECT_EQ(entryEnabled("Undo"), edit().state().canUndo());
    EXPECT_EQ(button("redo").isEnabled(), edit().state().canRedo());
  }
}

TEST_F(HomeScreenTest, KeysOfTheWindowsOwnCommands) {
  // The spy counts requests for the export dialog, whether they come from a key or the menu, and
  // keeps the requested scope as the signal's first argument.
  QSignalSpy exports(screen.get(), &HomeScreen::exportDialogRequested);
  FullscreenNotifier& fullscreen = container.read(fullscreenProvider);
  press(Qt::Key_F11);
  EXPECT_TRUE(fullscreen.state().isFullscreen);
  press(Qt::Key_F11);
  EXPECT_FALSE(fullscreen.state().isFullscreen);
  press(Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(exports.count(), 0);  // nothing to export yet

  openFolderOf({kNikon});
  selectAndOpen(0);
  press(Qt::Key_S, Qt::ControlModifier);
  ASSERT_EQ(exports.count(), 1);
  EXPECT_EQ(exports[0][0].value<std::optional<ExportScope>>(), ExportScope::current);
  auto* dialog = screen->findChild<ExportDialog*>();
  ASSERT_NE(dialog, nullptr);
  EXPECT_FALSE(dialog->isHidden());  // the window itself is not on screen here
  EXPECT_EQ(dialog->scope(), ExportScope::current);
  // The first dialog is closed before the second request, since an open one blocks the window's
  // commands.
  dialog->reject();
  bar().entry("Export All in Folder")->trigger();
  EXPECT_EQ(exports.count(), 2);
  EXPECT_EQ(exports[1][0].value<std::optional<ExportScope>>(), ExportScope::all);
}

TEST_F(HomeScreenTest, WhileTheExportDialogIsUpTheWindowUnderItTakesNoClicksOrKeys) {
  openFolderOf({kNikon, kSony});
  screen->show();
  // Keyboard focus exists only in an active window, and the attempts below depend on
  // QApplication::focusWidget.
  ASSERT_TRUE(QTest::qWaitForWindowActive(screen.get()));
  selectAndOpen(0);
  QSignalSpy exports(screen.get(), &HomeScreen::exportDialogRequested);
  press(Qt::Key_S, Qt::ControlModifier);
  // A QPointer turns null when the dialog is deleted. The end of the test waits for exactly that,
  // and a plain pointer would dangle there.
  const QPointer<ExportDialog> dialog = screen->findChild<ExportDialog*>();
  ASSERT_TRUE(dialog);
  ASSERT_TRUE(dialog->isVisible());
  FullscreenNotifier& fullscreen = container.read(fullscreenProvider);
  const QString opened = browser().state().files[0];
  // Keys go both to the window and to the card's field that has the focus.
  const auto pressBoth = [&](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    press(key, modifiers);
    // The focus is looked up after the first press, so the second one reaches the field that has
    // it at that moment.
    press(key, modifiers, QApplication::focusWidget());
  };
  const struct {
    const char* name;
    std::function<void()> act;
  } attempts[] = {
      {"double click on the canvas",
       [&] { QTest::mouseDClick(&screen->canvas(), Qt::LeftButton, {}, QPoint(20, 20)); }},
      {"right click on the canvas",
       [&] { QTest::mouseClick(&screen->canvas(), Qt::RightButton, {}, QPoint(20, 20)); }},
      {"F11", [&] { pressBoth(Qt::Key_F11); }},
      {"Ctrl+S", [&] { pressBoth(Qt::Key_S, Qt::ControlModifier); }},
      {"next photo", [&] { pressBoth(Qt::Key_Right); }},
  };
  for (const auto& attempt : attempts) {
    SCOPED_TRACE(attempt.name);
    attempt.act();
    EXPECT_TRUE(dialog && dialog->isVisible());
    EXPECT_FALSE(fullscreen.state().isFullscreen);
    // The menu may not have been created yet, so a null pointer counts as not shown.
    EXPECT_TRUE(screen->contextMenu() == nullptr || !screen->contextMenu()->isVisible());
    // The one request is the Ctrl+S that opened the dialog; the Ctrl+S attempt must not add a
    // second.
    EXPECT_EQ(exports.count(), 1);
    EXPECT_EQ(browser().state().selectedFilePath(), opened);
    // The focus has to be back inside the dialog before the next attempt, which sends its keys to
    // the focused widget.
    EXPECT_TRUE(eventually([&] { return dialog->isAncestorOf(QApplication::focusWidget()); }));
  }

  press(Qt::Key_Escape, Qt::NoModifier, QApplication::focusWidget());
  ASSERT_TRUE(eventually([&] { return dialog.isNull(); }));
  press(Qt::Key_F11);  // the window's keys are back
  EXPECT_TRUE(fullscreen.state().isFullscreen);
  fullscreen.exitFullscreen();
}

TEST_F(HomeScreenTest, CanvasGesturesActOnlyOnAnOpenPhotoOutsideCropMode) {
  // Returns whether the click left the context menu visible. A menu still open from an earlier
  // click would also give true, so it has to be closed in between.
  const auto rightClick = [&] {
    QTest::mouseClick(&screen->canvas(), Qt::RightButton, {}, QPoint(20, 20));
    return screen->contextMenu() != nullptr && screen->contextMenu()->isVisible();
  };
  // Leaves fullscreen again after reading the flag, so each call starts from the normal window and
  // reports only its own double click.
  const auto doubleClick = [&] {
    QTest::mouseDClick(&screen->canvas(), Qt::LeftButton, {}, QPoint(20, 20));
    const bool entered = container.read(fullscreenProvider).state().isFullscreen;
    container.read(fullscreenProvider).exitFullscreen();
    return entered;
  };
  screen->show();
  EXPECT_FALSE(rightClick());
  EXPECT_FALSE(doubleClick());

  openFolderOf({kNikon});
  selectAndOpen(0);
  ASSERT_TRUE(rightClick());
  // Each entry is written as "text=data", which ties the visible text to the command string the
  // action carries. Renaming either side, or changing the order, fails the comparison.
  QStringList entries;
  for (QAction* action : screen->contextMenu()->actions())
    entries << (action->isSeparator() ? QStringLiteral("-")
                                      : action->text() + "=" + action->data().toString());
  EXPECT_EQ(entries,
            (QStringList{"Export...=export", "Quick Export (JPEG)=export_quick", "-",
                         "Copy Settings=copy", "Paste Settings=paste",
                         "Paste Selected Settings…=paste_selected", "-", "Auto Enhance=auto",
                         "Remove Retro=retro", "-", "Crop=crop", "Reset All=reset"}));
  // Without closing it, the right click in crop mode would find this menu still visible and report
  // it as newly opened.
  screen->contextMenu()->close();
  EXPECT_TRUE(doubleClick());

  screen->toggleCropMode();
  EXPECT_FALSE(rightClick());
  EXPECT_FALSE(doubleClick());
  EXPECT_EQ(button("crop").toolTip(), "Exit Crop");
  screen->toggleCropMode();
  EXPECT_EQ(button("crop").toolTip(), "Crop Tool");
}

TEST_F(HomeScreenTest, StatusMessagesCarryTheirStyleAndText) {
  // The first two photos form the one duplicate group, and the third belongs to none.
  openFolderOf({kNikon, kNikonHalf, kSony});
  selectAndOpen(0);
  StatusMessage& status = screen->statusMessage();

  screen->findDuplicates();
  ASSERT_TRUE(eventually([&] { return !status.isHidden(); }));
  EXPECT_EQ(status.text(), "Found 1 duplicate groups");
  EXPECT_EQ(status.statusStyle(), StatusStyle::plain);

  screen->runQuickExport();
  ASSERT_TRUE(eventually([&] { return status.text().startsWith("Export"); }));
  const QString folder = QFileInfo(browser().state().files[0]).absolutePath();
  // A quick export writes beside the original and adds "_edited" to the base name. The leading
  // "0_" belongs to the copied sample, whose name starts with its position in the folder.
  const QString written = folder + "/0_nikon_coolpix_p6000_gps_edited.jpeg";
  EXPECT_EQ(status.text(), "Exported 1 photo to " + folder);
  EXPECT_EQ(status.statusStyle(), StatusStyle::success);
  EXPECT_EQ(status.background(), QColor("#2A6B2A"));
  EXPECT_TRUE(QFileInfo::exists(written));
  // "Show folder" opens the export's folder, not a file manager of the test's.
  QList<QUrl> opened;
  // The opener has to be replaced before the click. It records the address and returns true, so
  // the click is treated as handled.
  screen->setUrlOpener([&opened](const QUrl& url) {
    opened.append(url);
    return true;
  });
  ASSERT_FALSE(status.actionButton()->isHidden());
  EXPECT_EQ(status.actionButton()->text(), "Show folder");
  QTest::mouseClick(status.actionButton(), Qt::LeftButton);
  EXPECT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(folder)});

  screen->showExportDialog(ExportScope::current);  // the dialog's place: no message, no export
  EXPECT_EQ(status.text(), "Exported 1 photo to " + folder);
  screen->findChild<ExportDialog*>()->reject();

  // Deleting asks first; the answer "Delete" removes the file and says so on red.
  screen->show();
  press(Qt::Key_Delete);
  auto* question = screen->findChild<DeleteConfirmation*>();
  ASSERT_NE(question, nullptr);
  EXPECT_EQ(question->text(), "Delete file?");
  EXPECT_EQ(question->informativeText(), "0_nikon_coolpix_p6000_gps.jpg");
  // The path is saved before the answer, because the deleted photo leaves the list and index 0
  // would then name another one.
  const QString doomed = browser().state().files[0];
  QTest::mouseClick(question->deleteButton(), Qt::LeftButton);
  ASSERT_TRUE(eventually([&] { return status.text().startsWith("Deleted"); }));
  EXPECT_EQ(status.text(), "Deleted 1 file");
  EXPECT_EQ(status.background(), QColor("#8B2A2A"));
  EXPECT_FALSE(QFileInfo::exists(doomed));
  // The file is moved to the trash under the test's own data folder, not erased.
  EXPECT_TRUE(QFileInfo::exists(dataHome.trashed(QFileInfo(doomed).fileName())));
}

// The Delete key reports as the browser's footer button does: a photo that
// could not go is named, and stays listed.
TEST_F(HomeScreenTest, TheDeleteKeyNamesThePhotoThatStayed) {
  openFolderOf({kNikon, kSony});
  selectAndOpen(0);
  const QString stuck = browser().state().files[0];
  // Taking the write permission from the folder makes the deletion fail, since removing a file
  // changes its folder. The path is saved above because both the message and the list are checked
  // against it.
  makeFolderReadOnly(shots(), {stuck});
  screen->show();
  press(Qt::Key_Delete);
  auto* question = screen->findChild<DeleteConfirmation*>();
  ASSERT_NE(question, nullptr);
  QTest::mouseClick(question->deleteButton(), Qt::LeftButton);
  StatusMessage& status = screen->statusMessage();
  ASSERT_TRUE(eventually([&] { return status.text().startsWith("Deleted"); }));
  EXPECT_EQ(status.text(), "Deleted 0 files — could not delete 0_nikon_coolpix_p6000_gps.jpg");
  EXPECT_EQ(status.statusStyle(), StatusStyle::failure);
  // The list may be refreshed after the message appears, so the check waits for the photo to be in
  // it.
  EXPECT_TRUE(eventually([&] { return browser().state().files.contains(stuck); }));
  // The folder has to be writable again before its contents can be cleaned up.
  makeFolderWritable(shots());
}

// An engine that cannot start ends the search with its reason on red.
class HomeScreenOnABrokenEngine : public HomeScreenFixture {
 protected:
  HomeScreenOnABrokenEngine() : HomeScreenFixture(QStringLiteral("/nonexistent/libbrumelin.so")) {}
};

TEST_F(HomeScreenOnABrokenEngine, FindDuplicatesSaysWhyItFailed) {
  openFolderOf({kNikon, kNikonHalf});
  StatusMessage& status = screen->statusMessage();
  screen->findDuplicates();
  ASSERT_TRUE(eventually([&] { return !status.isHidden(); }));
  // The middle part is the dynamic loader's own wording on Linux, passed through unchanged between
  // the application's prefix and its advice.
  EXPECT_EQ(status.text(),
            "Find duplicates failed: Image engine failed to start: /nonexistent/libbrumelin.so: "
            "cannot open shared "
            "object file: No such file or directory\n\nThis usually means a required runtime DLL "
            "is missing. Please "
            "reinstall Brumelin.");
  EXPECT_EQ(status.statusStyle(), StatusStyle::failure);
  EXPECT_TRUE(browser().state().duplicateGroups.isEmpty());
}

// A finished export says how many photos went where, with a way there; a
// plain message has no action.
TEST_F(HomeScreenTest, AFinishedExportReportsItsCountAndFolder) {
  screen->show();
  openFolderOf({kNikon, kSony});
  selectAndOpen(0);
  StatusMessage& status = screen->statusMessage();
  const QString out = exportAllThroughTheDialog();
  EXPECT_EQ(status.text(), "Exported 2 photos to " + out);
  EXPECT_FALSE(status.actionButton()->isHidden());
  EXPECT_EQ(QDir(out).entryList(QDir::Files).size(), 2);

  // A plain message replaces the export report. It must drop the Show folder button and let mouse
  // events through to what lies under it, which a message with a button cannot do.
  screen->postMessage("Found 1 duplicate groups", StatusStyle::plain, StatusMessage::shortTime);
  EXPECT_TRUE(status.actionButton()->isHidden());
  EXPECT_TRUE(status.testAttribute(Qt::WA_TransparentForMouseEvents));
}

// The photos the rating filter hides are out of the list, its count, the
// arrows' way and "Export All in Folder".
TEST_F(HomeScreenTest, TheRatingFilterSetsTheListTheArrowsAndExportAll) {
  screen->show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(screen.get()));
  openFolderOf({kNikon, kSony, kOlympus});
  const QStringList all = browser().state().files;
  // Photos 0 and 2 get a 6 and photo 1 stays unrated, so a filter of 5 and up leaves a gap in the
  // middle of the list for the arrows to jump over.
  container.read(ratingProvider).setRatingForPaths({all[0], all[2]}, 6);
  auto* filter = screen->findChild<RatingFilterDropdown*>();
  ASSERT_NE(filter, nullptr);
  // From "All", the Down key steps through the choices until "Rated 5+" is shown. The loop ends
  // only on that exact text, so a renamed choice has to be renamed here as well.
  EXPECT_EQ(filter->currentText(), "All");
  while (filter->currentText() != "Rated 5+") QTest::keyClick(filter, Qt::Key_Down);

  const QStringList rated{all[0], all[2]};
  EXPECT_EQ(browser().state().files, rated);
  EXPECT_EQ(entryText("Export All in Folder"), "Export All in Folder (2)…");
  auto* panel = screen->findChild<FileBrowserPanel*>();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->footer()->countLabel()->text(), "2 of 3 files");
  EXPECT_EQ(panel->tiles().size(), 2);

  selectAndOpen(0);
  // The filtered list is photos 0 and 2. The first Right goes from 0 straight to 2, the second
  // wraps round to 0, and photo 1 is not visited.
  press(Qt::Key_Right);
  waitForOpen(all[2]);
  press(Qt::Key_Right);
  waitForOpen(all[0]);

  const QString out = exportAllThroughTheDialog();
  EXPECT_EQ(screen->statusMessage().text(), "Exported 2 photos to " + out);
  // The names keep the numbers 0 and 2 from the unfiltered folder, which shows that photo 1 was
  // left out. QDir sorts by name by default, so the order is stable.
  EXPECT_EQ(QDir(out).entryList(QDir::Files), (QStringList{"0_nikon_coolpix_p6000_gps_edited.jpeg",
                                                           "2_olympus_e-p3_lens_edited.jpeg"}));
}

TEST_F(HomeScreenTest, ArrowsChangeThePhotoExceptInATextField) {
  openFolderOf({kNikon, kSony, kOlympus});
  // Created before the window is shown, so it becomes visible along with it; a child added to a
  // visible window stays hidden and could not take the focus.
  auto* field = new QLineEdit(QStringLiteral("some text"), screen.get());
  screen->show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(screen.get()));
  selectAndOpen(0);

  field->setFocus();
  ASSERT_TRUE(eventually([&] { return field->hasFocus(); }));
  field->setCursorPosition(0);
  press(Qt::Key_Right, Qt::NoModifier, field);
  // The key moved the text cursor from 0 to 1 and left the selected photo alone.
  EXPECT_EQ(field->cursorPosition(), 1);
  EXPECT_EQ(browser().state().selectedIndex, 0);

  screen->setFocus();
  ASSERT_TRUE(eventually([&] { return screen->hasFocus(); }));
  press(Qt::Key_Right);
  EXPECT_EQ(browser().state().selectedIndex, 1);
  waitForOpen(browser().state().files[1]);
  // From photo 1 of three, the first Left goes to 0 and the second wraps round to the last, index
  // 2.
  press(Qt::Key_Left);
  press(Qt::Key_Left);
  EXPECT_EQ(browser().state().selectedIndex, 2);
  waitForOpen(browser().state().files[2]);
}

TEST_F(HomeScreenTest, RatingKeysRateTheSelection) {
  openFolderOf({kNikon, kSony, kOlympus, kNikonHalf});
  browser().rangeSelect(3);  // all four, the last one focused
  waitForOpen(browser().state().files[3]);
  // Lists the ratings in folder order. A photo without an entry counts as 0, which is also what
  // the 0 key leads to.
  const auto ratings = [&] {
    QList<int> found;
    for (const QString& path : browser().state().files)
      found << container.read(ratingProvider).state().ratings.value(path, 0);
    return found;
  };
  struct Press {
    const char* name;
    int key;
    Qt::KeyboardModifiers modifiers;
    QList<int> expected;
  };
  // The rows build on each other: Ctrl+3 expects the 10 of the row before, unchanged. The 0 in
  // between clears it, so the last row proves that Shift+1 sets 10 by itself. Depending on how the
  // key arrives, Shift+1 is reported as "!" or as 1 with Shift, and both forms have to work.
  const Press presses[] = {
      {"3 rates all four", Qt::Key_3, Qt::NoModifier, {3, 3, 3, 3}},
      {"9", Qt::Key_9, Qt::NoModifier, {9, 9, 9, 9}},
      {"Shift+1 as ! gives 10", Qt::Key_Exclam, Qt::ShiftModifier, {10, 10, 10, 10}},
      {"Ctrl+3 is not a rating", Qt::Key_3, Qt::ControlModifier, {10, 10, 10, 10}},
      {"0 clears", Qt::Key_0, Qt::NoModifier, {0, 0, 0, 0}},
      {"Shift+1 as 1 with Shift gives 10", Qt::Key_1, Qt::ShiftModifier, {10, 10, 10, 10}},
  };
  for (const Press& p : presses) {
    SCOPED_TRACE(p.name);
    press(p.key, p.modifiers);
    EXPECT_EQ(ratings(), p.expected);
  }
  // Moving the focus first decides which photo remains when the multi-selection is cleared. The 5
  // then reaches index 1 alone and the others keep their 10.
  browser().focusFile(1);
  browser().clearMultiSelect();  // the focused photo alone
  waitForOpen(browser().state().files[1]);
  press(Qt::Key_5);
  EXPECT_EQ(ratings(), (QList<int>{10, 5, 10, 10}));
}

// A photo opened with Open File (or from the command line) while the browser
// has another one selected: every single-photo command acts on the photo on
// screen, and the selected one keeps its rating, settings and files.
TEST_F(HomeScreenTest, CommandsActOnThePhotoOpenedFromOutsideTheBrowser) {
  openFolderOf({kNikon, kSony});
  const QStringList files = browser().state().files;
  selectAndOpen(1);
  // The copy lies outside the opened folder, so the browser has no entry for it.
  const QString outside = testing::copySample(kOlympus, dir.filePath("elsewhere/outside.jpg"));
  screen->openGivenFile(outside);
  waitForOpen(outside);
  EXPECT_FALSE(browser().state().selectedFilePath()) << "the browser names no other photo";
  EXPECT_TRUE(browser().state().multiSelected.isEmpty());

  const auto rating = [&](const QString& path) {
    return container.read(ratingProvider).state().ratings.value(path, 0);
  };
  press(Qt::Key_7);
  EXPECT_EQ(rating(outside), 7);
  EXPECT_EQ(rating(files[1]), 0);

  edit().updateExposure(0.5);
  ExportNotifier& exporter = container.read(exportProvider);
  screen->runQuickExport();
  ASSERT_TRUE(eventually([&] { return exporter.state().lastExportedPath.has_value(); }));
  // The export goes next to the outside photo, not into the folder open in the browser.
  EXPECT_EQ(*exporter.state().lastExportedPath, dir.filePath("elsewhere/outside_edited.jpeg"));
  EXPECT_EQ(edit().paramsForFile(files[1]), EditParams{})
      << "nothing filed under the selected photo";

  // A listed photo chosen the same way is selected in the browser.
  screen->openGivenFile(files[0]);
  waitForOpen(files[0]);
  EXPECT_EQ(browser().state().selectedFilePath(), files[0]);
}

TEST_F(HomeScreenTest, SelectingAnotherPhotoKeepsEachPhotosOwnSettings) {
  openFolderOf({kNikon, kSony});
  selectAndOpen(0);
  const QString first = browser().state().files[0], second = browser().state().files[1];
  // Gives the first photo an edit of its own, which later makes the spreading of the contrast
  // change ask.
  edit().updateExposure(1);
  browser().toggleMultiSelect(1);  // both selected, the second one focused and opened
  waitForOpen(second);
  EXPECT_EQ(edit().state().params.exposure, 0);  // the second photo's own settings
  EXPECT_FALSE(edit().state().canUndo());
  EXPECT_EQ(edit().cachedParamsFor(first)->exposure, 1);  // not overwritten by the switch

  // An edit with both selected goes to both; the first has edits of its own,
  // so the window asks before replacing them.
  edit().updateContrast(20);
  ConfirmationBox* question = nullptr;
  // The question appears later, so the loop looks for it and stores the pointer in the same
  // condition.
  ASSERT_TRUE(
      eventually([&] { return (question = screen->findChild<ConfirmationBox*>()) != nullptr; }));
  EXPECT_EQ(question->text(), "Replace the edits of 1 photo?");
  EXPECT_EQ(edit().cachedParamsFor(first)->contrast, 0) << "nothing replaced before the answer";
  QTest::mouseClick(question->actionButton(), Qt::LeftButton);
  EXPECT_EQ(edit().cachedParamsFor(first)->contrast, 20);
  edit().updateContrast(25);  // answered for this selection: no second question
  EXPECT_EQ(edit().cachedParamsFor(first)->contrast, 25);
  // Going back loads the first photo's stored settings, which shows that the spread value is
  // really its own now.
  browser().focusFile(0);
  waitForOpen(first);
  EXPECT_EQ(edit().state().params.contrast, 25);
}

// Replacing other photos' edits in bulk asks first, and one Undo right after
// gives every photo its own settings back, on disk too.
TEST_F(HomeScreenTest, BulkReplacementAsksFirstAndUndoesAsOneStep) {
  openFolderOf({kNikon, kSony, kOlympus});
  const QStringList files = browser().state().files;
  const QString sidecar = sidecarPathFor(files[1]);
  selectAndOpen(0);
  // Gives one of the two other photos its own edits, so the question below has to say exactly 1
  // photo.
  edit().setParamsForFile(files[1], EditParams{}.copyWith({.saturation = -40}));
  // The sidecar is written with a delay. Waiting for it puts the old value on disk, so the later
  // check covers a restore over the replacement.
  ASSERT_TRUE(eventually([&] { return QFile::exists(sidecar); }));
  const EditParams before = edit().state().params;

  // Waits for the question, checks its count and presses one of its two buttons. An ASSERT that
  // fails in here leaves just this lambda, not the test.
  const auto answer = [&](bool replace) {
    ConfirmationBox* question = nullptr;
    ASSERT_TRUE(
        eventually([&] { return (question = screen->findChild<ConfirmationBox*>()) != nullptr; }));
    EXPECT_EQ(question->text(), "Replace the edits of 1 photo?");
    QTest::mouseClick(replace ? question->actionButton() : question->cancelButton(),
                      Qt::LeftButton);
    // The closed box is deleted through a posted event. Delivering it now keeps the next findChild
    // from returning the old question instead of the new one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  };

  screen->batchAutoEnhance();  // the shared auto-enhance over the whole folder
  answer(false);
  EXPECT_TRUE(screen->statusMessage().isHidden()) << "cancelled: nothing ran";
  EXPECT_EQ(edit().cachedParamsFor(files[1])->saturation, -40);

  screen->batchAutoEnhance();
  answer(true);
  ASSERT_TRUE(eventually([&] { return edit().state().params != before; }));
  // The shared run computes one set of values for the whole folder, so the open photo and the
  // other two end up equal.
  EXPECT_EQ(edit().cachedParamsFor(files[1]), edit().state().params);
  EXPECT_EQ(edit().cachedParamsFor(files[2]), edit().state().params);

  press(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(edit().state().params, before);
  EXPECT_EQ(edit().cachedParamsFor(files[1])->saturation, -40);
  // This photo had no settings before the run, so undoing brings back the defaults and, below, a
  // sidecar without settings, while photo 1 returns to -40.
  EXPECT_EQ(edit().cachedParamsFor(files[2]), EditParams{});
  ASSERT_TRUE(eventually([&] { return readSidecar(files[1]).params.saturation == -40; }));
  ASSERT_TRUE(eventually([&] { return !readSidecar(files[2]).hasSettings; }));

  // The same for an edit that spreads to a multi-selection.
  browser().toggleMultiSelect(2);  // the third photo focused and opened, both selected
  waitForOpen(files[2]);
  const EditParams own = EditParams{}.copyWith({.contrast = 35});
  // Photo 0 is selected along with the open photo 2. With a contrast of 35 of its own it is the
  // one photo the question counts.
  edit().setParamsForFile(files[0], own);
  edit().updateExposure(2);
  answer(true);
  EXPECT_EQ(edit().cachedParamsFor(files[0]), edit().state().params);
  press(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(edit().cachedParamsFor(files[0]), own);
  EXPECT_EQ(edit().state().params.exposure, 0);
}

TEST_F(HomeScreenTest, DraggedHandlesKeepThePanelsWithinTheirRanges) {
  screen->resize(1400, 800);
  screen->show();
  // Sends press, move and release straight to the handle widget, dx pixels apart, which takes the
  // same path as a real drag without moving the pointer.
  const auto drag = [&](const char* handle, int dx) {
    auto* widget = screen->findChild<QWidget*>(QString::fromLatin1(handle));
    const QPoint start(2, 10);
    const auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
      QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
      QApplication::sendEvent(widget, &event);
    };
    send(QEvent::MouseButtonPress, start, Qt::LeftButton);
    send(QEvent::MouseMove, start + QPoint(dx, 0), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, start + QPoint(dx, 0), Qt::NoButton);
  };
  // The drags add up from the starting widths. Left: 110 + 40 = 150, then 150 + 900 is held at
  // 350. Right: 300 + 40 = 340, because moving left widens it, then 340 - 900 is held at 250.
  drag("leftResizeHandle", 40);
  EXPECT_EQ(screen->leftPanelWidth(), 150);
  drag("leftResizeHandle", 900);
  EXPECT_EQ(screen->leftPanelWidth(), 350);
  drag("rightResizeHandle", -40);
  EXPECT_EQ(screen->rightPanelWidth(), 340);
  drag("rightResizeHandle", 900);
  EXPECT_EQ(screen->rightPanelWidth(), 250);
}

TEST_F(HomeScreenTest, ZoomKeysAndButtonsScaleTheViewAndShowTheLevel) {
  screen->resize(1400, 900);
  screen->show();
  press(Qt::Key_Z);  // 100 % needs an open photo
  EXPECT_EQ(image().state().zoomLevel, 1.0);

  openFolderOf({kOlympus});
  selectAndOpen(0);
  QLabel& level = *screen->toolbar().zoomLabel();
  const QSizeF viewport = screen->canvas().size();
  // Kept as a reference, because the check after the second Z reads the changed zoom level through
  // it.
  const ImageState& open = image().state();
  const double aspect = double(open.imageWidth) / open.imageHeight;
  // Width of the photo when it just fits the canvas. A photo relatively wider than the canvas is
  // limited by the canvas width, otherwise by its height, which the aspect ratio turns into a
  // width.
  const double fitted =
      aspect > viewport.width() / viewport.height() ? viewport.width() : aspect * viewport.height();
  // The label is the photo's own pixels against the screen's.
  const auto percent = [&](double viewScale) {
    // A zoom level of 1.0 means fitted, not 100 %. A photo 4000 pixels wide that fits at 1000
    // reads 25% at level 1.0 and 100% at level 4.0.
    return QString::number(std::lround(viewScale * fitted / open.imageWidth * 100)) + "%";
  };
  ASSERT_LT(fitted, open.imageWidth);  // the photo is larger than the canvas
  EXPECT_EQ(level.text(), percent(1.0));
  press(Qt::Key_Equal, Qt::ControlModifier);
  EXPECT_DOUBLE_EQ(image().state().zoomLevel, 1.25);
  EXPECT_EQ(level.text(), percent(1.25));
  press(Qt::Key_Minus, Qt::ControlModifier);
  EXPECT_DOUBLE_EQ(image().state().zoomLevel, 1.0);
  // One step multiplies by 1.25, so twelve from 1.0 would reach about 14.5; the level has to stop
  // at 8.0. The events are built by hand to carry the auto-repeat flag.
  for (int held = 0; held < 12; ++held) {  // a held key repeats up to the limit
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Equal, Qt::ControlModifier, QStringLiteral("="),
                     true);
    QApplication::sendEvent(screen.get(), &repeat);
  }
  EXPECT_DOUBLE_EQ(image().state().zoomLevel, 8.0);
  EXPECT_EQ(level.text(), percent(8.0));
  // A visible region is set while the view is zoomed past the fitted size and is gone again after
  // F.
  EXPECT_TRUE(container.read(visibleRegionProvider).state().has_value());
  press(Qt::Key_F);
  EXPECT_EQ(level.text(), percent(1.0));
  EXPECT_FALSE(container.read(visibleRegionProvider).state().has_value());

  press(Qt::Key_Z);
  // The level that shows one photo pixel per screen pixel is the photo's width divided by its
  // fitted width, kept between 0.1 and 8.
  EXPECT_NEAR(open.zoomLevel, std::clamp(open.imageWidth / fitted, 0.1, 8.0), 1e-9);
  EXPECT_EQ(level.text(), "100%");
  // A narrower canvas fits the photo smaller, and the label says so.
  press(Qt::Key_F);
  screen->resize(1000, 900);
  // The window lost 400 pixels and the side panels keep their widths, so the canvas loses all 400.
  // The layout may follow later, hence the retrying compare; viewport still holds the old size.
  QTRY_COMPARE(screen->canvas().size().width(), viewport.width() - 400);
  // The narrower canvas limits the photo by width, so the canvas width alone gives the expected
  // percentage.
  EXPECT_EQ(level.text(),
            QString::number(std::lround((viewport.width() - 400) / open.imageWidth * 100)) + "%");
}

TEST_F(HomeScreenTest, ToolbarAndButtonsFollowTheOpenPhoto) {
  Toolbar& toolbar = screen->toolbar();
  ToolbarButton& compare = *toolbar.compareButton();
  screen->show();
  // Before a photo is open the zoom controls are hidden and the compare and black-and-white
  // buttons have their dimmed colours; the checks after opening expect the brighter ones.
  EXPECT_FALSE(toolbar.zoomGroup()->isVisible());
  EXPECT_EQ(compare.currentColor(), QColor("#444444"));
  EXPECT_EQ(button("bw").currentColor(), QColor("#666666"));
  EXPECT_EQ(button("paste").isEnabled(), false);

  openFolderOf({kNikon});
  selectAndOpen(0);
  EXPECT_TRUE(toolbar.zoomGroup()->isVisible());
  EXPECT_EQ(toolbar.zoomLabel()->text(),
            zoomLabelText(1.0, screen->canvas().viewportSize(), image().state().imageWidth,
                          image().state().imageHeight));
  EXPECT_EQ(compare.toolTip(), "Compare with original (\\)");
  EXPECT_EQ(compare.currentColor(), QColor("#AAAAAA"));
  // The key switches to the original, and the tooltip then names the way back. The highlight
  // colour is the same one the black-and-white button uses when it is on.
  press(Qt::Key_Backslash);
  EXPECT_EQ(compare.toolTip(), "Show edited (\\)");
  EXPECT_EQ(compare.currentColor(), QColor("#4A9EFF"));

  EXPECT_EQ(button("bw").toolTip(), "Convert to Black & White");
  EXPECT_EQ(button("bw").currentColor(), QColor("#CCCCCC"));
  // The button works as a toggle on saturation: the first click sets -100, the second brings back
  // 0, the value this photo had before.
  QTest::mouseClick(&button("bw"), Qt::LeftButton);
  EXPECT_EQ(edit().state().params.saturation, -100);
  EXPECT_EQ(button("bw").toolTip(), "Restore colour");
  EXPECT_EQ(button("bw").currentColor(), QColor("#4A9EFF"));
  QTest::mouseClick(&button("bw"), Qt::LeftButton);
  EXPECT_EQ(edit().state().params.saturation, 0);

  // An open photo alone does not enable Paste; something has to be copied first.
  EXPECT_FALSE(button("paste").isEnabled());
  QTest::mouseClick(&button("copy"), Qt::LeftButton);
  EXPECT_TRUE(button("paste").isEnabled());
  EXPECT_EQ(button("paste").toolTip(), "Paste Settings");
}

}  // namespace
}  // namespace brumelin::app
