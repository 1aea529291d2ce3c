/*
 * Drives a SelectionStrip through the browser state it shares with the fixture. Tests open a
 * folder of sample photos, change the selection or the duplicate group through browser(), and read
 * back the strip's label, tiles, actions and path. Clicks run the other way, from the strip's
 * widgets to that state, the files on disk, the strip's signals or the clipboard. Scanning,
 * duplicate search and deletion finish later than the call that starts them, so eventually() has
 * to come before their results are used. A group test needs openFolder(), then findGroup(), then
 * selectFile().
 */
#include "widgets/file_browser/selection_strip.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QPushButton>

#include "widgets/dialogs/delete_confirmation.h"
#include "widgets/file_browser/duplicate_group_row.h"
#include "widgets/file_browser/file_browser_panel.h"
#include "widgets/file_browser/keep_this_dialog.h"
#include "widgets/file_browser/strip_action.h"
#include "widgets/file_browser/strip_path_label.h"
#include "widgets/file_browser/strip_tile.h"
#include "widgets/preview/navigator_rect_painter.h"
#include "widgets/widget_fixture.h"

namespace brumelin::app {
namespace {

class SelectionStripTest : public testing::WidgetFixture {
 protected:
  // The strip is shown here, yet it hides itself while nothing is selected, so a test that needs
  // it on screen has to select a photo first.
  SelectionStripTest() {
    strip.resize(900, SelectionStrip::kHeight);
    strip.show();
  }

  // a, b and c are one photo three times (a duplicate group once searched);
  // d is another.
  QStringList openFolder() {
    for (const QString name : {"a.dng", "b.dng", "c.dng"}) copy(kKitchen, name);
    copy(kLivingRoom, "d.arw");
    browser().openDirectory(shots());
    // Waits for the end of the scan and for the full count. Indices 0 to 3 then stand for a, b, c
    // and d, and the tests address photos by those numbers. A timeout is recorded as a failure,
    // but the list is still returned.
    EXPECT_TRUE(eventually(
        [&] { return !browser().state().isScanning && browser().state().files.size() == 4; }));
    return browser().state().files;
  }
  // Needs an opened folder whose scan is over. A failed ASSERT leaves this helper alone; the
  // calling test runs on.
  void findGroup() {
    const QFuture<void> search = browser().findDuplicates();
    ASSERT_TRUE(eventually([&] { return search.isFinished(); }));
    ASSERT_EQ(browser().state().duplicateGroups.size(), 1);
  }
  QStringList tilePaths() const {
    QStringList paths;
    for (StripTile* tile : strip.tiles()) paths << tile->path();
    return paths;
  }
  QStringList actionLabels() const {
    QStringList labels;
    for (StripAction* action : strip.actions()) labels << action->label();
    return labels;
  }
  // Dialogs are looked up among the strip's children. The visibility test passes over those
  // already closed but not yet destroyed, and null means that none is open. This works because the
  // click that opens a dialog returns while the dialog is still up.
  template <class Dialog>
  Dialog* openDialog() {
    Dialog* found = nullptr;
    for (Dialog* dialog : strip.findChildren<Dialog*>())
      if (dialog->isVisible()) found = dialog;
    return found;
  }
  static void click(QWidget* widget) {
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
  }

  // Built from the fixture's container, through which changes made with browser() reach it.
  SelectionStrip strip{container};
};

TEST_F(SelectionStripTest, ShowsTheSelectionTheGroupOrTheCurrentPhoto) {
  struct Case {
    const char* name;
    // Whether a duplicate group exists while the case runs, not whether the selected photo belongs
    // to it.
    bool grouped;
    std::vector<int> toggled;  // after selecting the first
    QString label;
    // Indices into the folder's files, in the order the tiles must stand.
    std::vector<int> tiles;
    QStringList actions;
    QString firstToolTip;
  };
  const QStringList selection{"Apply edits", "Export", "Clear"};
  const QStringList group{"Keep this", "Ungroup", "Delete"};
  // The cases run in turn on one browser. In the second, d is selected and b is added: the tiles
  // read b, d as in the folder, while b, toggled last, is the current photo. For a group, the
  // tooltip counts the members other than the current one, 3 - 1 = 2.
  const Case cases[] = {
      {"current photo",
       false,
       {3},
       "Current photo",
       {3},
       selection,
       "Apply current adjustments to all 1 selected"},
      {"multi-selection in folder order",
       false,
       {3, 1},
       "2 selected",
       {1, 3},
       selection,
       "Apply current adjustments to all 2 selected"},
      {"member of a group",
       true,
       {1},
       "Duplicate group (3)",
       {0, 1, 2},
       group,
       "Keep this, delete the other 2"},
      {"a selection wins over the group",
       true,
       {1, 0},
       "2 selected",
       {0, 1},
       selection,
       "Apply current adjustments to all 2 selected"},
      {"outside the group",
       true,
       {3},
       "Current photo",
       {3},
       selection,
       "Apply current adjustments to all 1 selected"},
  };
  const QStringList files = openFolder();
  EXPECT_FALSE(strip.isVisible()) << "nothing selected takes no space";
  findGroup();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // In the second case the group is already gone. value(0) then yields a default-constructed
    // group, where first() must not be called on an empty list.
    if (!c.grouped) browser().removeGroup(browser().state().duplicateGroups.value(0));
    if (c.grouped && browser().state().duplicateGroups.isEmpty()) findGroup();
    // Selecting also drops the multi-selection of the case before; without that, the third case
    // would still count several photos instead of showing the group.
    browser().selectFile(c.toggled.front());
    for (size_t i = 1; i < c.toggled.size(); ++i) browser().toggleMultiSelect(c.toggled[i]);
    QStringList expectedTiles;
    for (int i : c.tiles) expectedTiles << files[i];
    EXPECT_TRUE(strip.isVisible());
    EXPECT_EQ(strip.labelText(), c.label);
    EXPECT_EQ(tilePaths(), expectedTiles);
    EXPECT_EQ(actionLabels(), c.actions);
    EXPECT_EQ(strip.actions().first()->toolTip(), c.firstToolTip);
    // The path belongs to the photo toggled last, not to the one selected first: for {3, 1} it is
    // b's.
    EXPECT_EQ(strip.pathLabel()->path(), files[c.toggled.back()]);
    // Exactly the tile of that photo may be current, also among the three tiles of a group.
    for (StripTile* tile : strip.tiles())
      EXPECT_EQ(tile->isCurrent(), tile->path() == files[c.toggled.back()]);
  }
}

// Each case starts from a fresh folder with b selected, so b is what "Keep this" keeps and what
// "Delete" removes.
TEST_F(SelectionStripTest, GroupActionsDeleteExactlyWhatWasConfirmed) {
  struct Case {
    const char* name;
    QString action;
    // Picks the dialog button to click. Ungroup takes neither dialog branch, so the value has no
    // effect there.
    bool confirm;
    QStringList remaining;  // of a, b, c, d
    // Deleting b leaves a and c, still a group of two. Keeping b leaves a single member, and the
    // group goes with the others.
    bool groupLeft;
  };
  const Case cases[] = {
      {"keep this, cancelled", "Keep this", false, {"a.dng", "b.dng", "c.dng", "d.arw"}, true},
      {"keep this", "Keep this", true, {"b.dng", "d.arw"}, false},
      {"delete the current photo, cancelled",
       "Delete",
       false,
       {"a.dng", "b.dng", "c.dng", "d.arw"},
       true},
      {"delete the current photo", "Delete", true, {"a.dng", "c.dng", "d.arw"}, true},
      {"ungroup", "Ungroup", true, {"a.dng", "b.dng", "c.dng", "d.arw"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The names repeat in each case, so the trash is emptied too. Otherwise a.dng and c.dng,
    // trashed by the confirmed "Keep this", would count as deleted in the cancelled case after it.
    QDir(shots()).removeRecursively();
    QDir(dataHome.path() + "/Trash").removeRecursively();
    const QStringList files = openFolder();
    findGroup();
    browser().selectFile(1);
    click(strip.action(c.action));
    if (c.action == "Keep this") {
      auto* dialog = openDialog<KeepThisDialog>();
      ASSERT_NE(dialog, nullptr);
      EXPECT_EQ(dialog->windowTitle(), "Keep this photo?");
      EXPECT_EQ(dialog->findChild<QLabel*>("keptLine")->text(), "Keep: b.dng");
      EXPECT_EQ(dialog->findChild<QLabel*>("othersList")->text(), "a.dng\nc.dng");
      EXPECT_EQ(dialog->findChild<QLabel*>("question")->text(),
                "The following 2 files will be moved to the trash:");
      click(c.confirm ? dialog->deleteOthersButton() : dialog->cancelButton());
    } else if (c.action == "Delete") {
      auto* dialog = openDialog<DeleteConfirmation>();
      ASSERT_NE(dialog, nullptr);
      EXPECT_EQ(dialog->windowTitle(), "Delete photo?");
      EXPECT_EQ(dialog->informativeText(), "b.dng");
      click(c.confirm ? dialog->deleteButton() : dialog->cancelButton());
    }
    // Waits for the count before comparing names, since files may still be on their way out. In a
    // cancelled case the count is 4 from the start and the wait ends at once.
    ASSERT_TRUE(eventually(
        [&] { return QDir(shots()).entryList(QDir::Files).size() == c.remaining.size(); }));
    EXPECT_EQ(QDir(shots()).entryList(QDir::Files, QDir::Name), c.remaining);
    // The browser's list is awaited on its own, because it may change later than the disk.
    ASSERT_TRUE(eventually([&] { return browser().state().files.size() == c.remaining.size(); }));
    // Each photo must be in exactly one place: still in the folder, or in the trash.
    for (const QString name : {"a.dng", "b.dng", "c.dng", "d.arw"})
      EXPECT_EQ(QFile::exists(dataHome.trashed(name)), !c.remaining.contains(name))
          << name.toStdString();
    EXPECT_EQ(!browser().state().duplicateGroups.isEmpty(), c.groupLeft);
  }
}

// A burst with one sharp frame between two blurred copies: the group's row
// shows the sharp one with its mark, a click on the row puts "Keep this" on
// it, and its strip tile carries the mark.
TEST_F(SelectionStripTest, TheSharpestOfABurstIsMarkedAndPreselectedForKeepThis) {
  const QImage frame(kPhotos + "/jpeg/olympus_em1ii_bracket_1.jpg");
  ASSERT_FALSE(frame.isNull());
  // Shrinking to a quarter and enlarging again loses fine detail but keeps the dimensions, so the
  // copies differ from the frame in sharpness and not in size.
  const QImage soft =
      frame.scaled(frame.size() / 4, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
          .scaled(frame.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  QDir().mkpath(shots());
  // The numbers in the names fix the folder order and put the sharp frame at index 1. Taking the
  // first member would therefore not pass for taking the sharpest.
  const QStringList burst{QDir(shots()).filePath("1_soft.jpg"),
                          QDir(shots()).filePath("2_sharp.jpg"),
                          QDir(shots()).filePath("3_soft.jpg")};
  ASSERT_TRUE(soft.save(burst[0], "JPEG", 95));
  ASSERT_TRUE(frame.save(burst[1], "JPEG", 95));
  ASSERT_TRUE(soft.save(burst[2], "JPEG", 95));
  // The panel and the strip share the container, which is how a click on the panel's row shows up
  // in the strip.
  FileBrowserPanel panel(container);
  panel.show();
  browser().openDirectory(shots());
  ASSERT_TRUE(eventually([&] { return browser().state().files == burst; }));
  findGroup();

  ASSERT_EQ(panel.duplicateRows().size(), 1);
  DuplicateGroupRow* row = panel.duplicateRows().first();
  // Nothing is selected yet, so the row is free to show the sharpest member.
  EXPECT_EQ(row->shownPath(), burst[1]);
  EXPECT_TRUE(row->showsSharpest());
  EXPECT_EQ(row->toolTip(), "2_sharp.jpg  ·  3 duplicates  ·  sharpest");
  click(row);
  EXPECT_EQ(browser().state().selectedFilePath(), burst[1]);
  QList<bool> marks;
  for (StripTile* tile : strip.tiles()) marks << tile->isSharpest();
  EXPECT_EQ(marks, (QList<bool>{false, true, false}));

  click(strip.action("Keep this"));
  auto* dialog = openDialog<KeepThisDialog>();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->findChild<QLabel*>("keptLine")->text(), "Keep: 2_sharp.jpg");
  EXPECT_EQ(dialog->findChild<QLabel*>("othersList")->text(), "1_soft.jpg\n3_soft.jpg");
  click(dialog->cancelButton());

  browser().selectFile(0);  // the selection shows its own member, still marked as not sharpest
  EXPECT_EQ(row->shownPath(), burst[0]);
  EXPECT_FALSE(row->showsSharpest());
}

TEST_F(SelectionStripTest, DeletedMembersLeaveTheGroup) {
  const QStringList files = openFolder();
  findGroup();
  const QFuture<int> deleted = browser().deleteFiles({files[1]});
  ASSERT_TRUE(eventually([&] { return deleted.isFinished(); }));
  // The browser now lists a, c and d, so index 1 is c. The local list still holds all four paths,
  // which is why c is files[2] below.
  browser().selectFile(1);
  EXPECT_EQ(strip.labelText(), "Duplicate group (2)");
  EXPECT_EQ(tilePaths(), QStringList({files[0], files[2]}));
  EXPECT_EQ(strip.action("Keep this")->toolTip(), "Keep this, delete the other 1");

  // With the others gone there is nobody to delete: no question, nothing goes.
  const QFuture<int> rest = browser().deleteFiles({files[2]});
  ASSERT_TRUE(eventually([&] { return rest.isFinished(); }));
  browser().selectFile(0);
  EXPECT_EQ(strip.labelText(), "Current photo");
  // Called directly, because the strip now offers the actions of a selection and has no "Keep
  // this" to click.
  strip.keepThis();
  EXPECT_EQ(openDialog<KeepThisDialog>(), nullptr);
  EXPECT_TRUE(QFileInfo::exists(files[0]));
}

TEST_F(SelectionStripTest, SelectionActionsApplyExportAndClear) {
  const QStringList files = openFolder();
  edit().loadSettingsForFile(files[0]);
  // The exposure is set while a's settings are loaded, so it is the current edit that "Apply
  // edits" hands to a and c. b stays outside the selection as the control.
  edit().updateExposure(1.5);
  browser().selectFile(0);
  browser().toggleMultiSelect(2);
  QSignalSpy messages(&strip, &SelectionStrip::messagePosted);
  QSignalSpy applied(&strip, &SelectionStrip::editsApplied);
  QSignalSpy exports(&strip, &SelectionStrip::exportRequested);

  click(strip.action("Apply edits"));
  ASSERT_EQ(messages.size(), 1);
  EXPECT_EQ(messages.first().first().toString(), "Applied current edits to 2 photos");
  EXPECT_EQ(applied.first().first().toStringList(), QStringList({files[0], files[2]}));
  // value_or() avoids reading an empty optional if nothing was stored for c.
  EXPECT_EQ(edit().cachedParamsFor(files[2]).value_or(EditParams::defaults()).exposure, 1.5);
  EXPECT_FALSE(edit().cachedParamsFor(files[1]).has_value());

  click(strip.action("Export"));
  EXPECT_EQ(exports.size(), 1);
  click(strip.action("Clear"));
  // Clearing keeps the current photo, here c as the last one toggled, so the strip stays up with a
  // single tile's label.
  EXPECT_EQ(browser().state().multiSelected, QStringList{files[2]});
  EXPECT_EQ(strip.labelText(), "Current photo");
}

TEST_F(SelectionStripTest, TilesFocusTheirPhotoAndShowTheVisibleRegion) {
  const QStringList files = openFolder();
  browser().selectFile(0);
  browser().toggleMultiSelect(2);
  StripTile* other = strip.tiles().last();
  click(other);
  EXPECT_EQ(browser().state().selectedFilePath(), files[2]);
  EXPECT_TRUE(other->isCurrent());

  // The region is drawn over the thumbnail, on the current tile alone.
  VisibleRegionNotifier& region = container.read(visibleRegionProvider);
  QImage picture(80, 60, QImage::Format_RGB32);
  picture.fill(Qt::darkGray);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, "JPEG");
  browser().cacheThumbnail(files[2], bytes);
  region.setVisibleRegion(QRectF(0.25, 0.25, 0.5, 0.5));
  // The rectangle needs the thumbnail under it, which may reach the tile later than the call that
  // caches it.
  ASSERT_TRUE(eventually([&] { return other->navigator().isVisible(); }));
  EXPECT_EQ(other->navigator().region(), QRectF(0.25, 0.25, 0.5, 0.5));
  EXPECT_FALSE(strip.tiles().first()->navigator().isVisible());
  // An empty optional takes the rectangle away at once, so no wait is needed here.
  region.setVisibleRegion(std::nullopt);
  EXPECT_FALSE(other->navigator().isVisible());
}

TEST_F(SelectionStripTest, PathIsCutAtItsStartAndCopiedOnClick) {
  // Eight names of 21 characters and seven slashes make 175 characters of folders, more than a
  // strip 500 pixels wide can show.
  const QString deep = dir.filePath("shots/" + QStringList(8, "very long folder name").join('/'));
  QDir().mkpath(deep);
  const QString photo = testing::copySample(kKitchen, deep + "/kept.dng");
  browser().openDirectory(deep);
  ASSERT_TRUE(eventually([&] { return browser().state().files.size() == 1; }));
  browser().selectFile(0);
  strip.resize(500, SelectionStrip::kHeight);
  // Lets the layout pass the new width on to the label before its shortened text is read.
  QApplication::processEvents();

  StripPathLabel* path = strip.pathLabel();
  EXPECT_TRUE(path->shownText().startsWith(QChar(0x2026))) << path->shownText().toStdString();
  EXPECT_TRUE(path->shownText().endsWith("/kept.dng"));
  EXPECT_EQ(path->toolTip(), photo + "\n(click to copy)");
  QSignalSpy messages(&strip, &SelectionStrip::messagePosted);
  click(path);
  // The clipboard gets the whole path, not the shortened text on the label.
  EXPECT_EQ(QGuiApplication::clipboard()->text(), photo);
  ASSERT_EQ(messages.size(), 1);
  EXPECT_EQ(messages.first().first().toString(), "Copied: kept.dng");
}

}  // namespace
}  // namespace brumelin::app
