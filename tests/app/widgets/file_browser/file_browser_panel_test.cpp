/*
 * Drives the whole file browser panel with real photo files in a temporary folder: selecting,
 * filling thumbnails, filtering by rating, folding duplicates and deleting. Tests copy files, open
 * the folder and wait for the scan, then click tiles or call the browser provider. They compare
 * the provider's state with what the tiles, rows and footer show, since the panel has to follow
 * that state. Scans, thumbnails, searches and deletions end later, so their results are read only
 * after a wait.
 */
#include "widgets/file_browser/file_browser_panel.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include "services/thumbnail_filler.h"
#include "widgets/adjustments/icon_button.h"
#include "widgets/dialogs/delete_confirmation.h"
#include "widgets/file_browser/browser_footer.h"
#include "widgets/file_browser/duplicate_group_row.h"
#include "widgets/file_browser/empty_browser_view.h"
#include "widgets/file_browser/thumbnail_tile.h"
#include "widgets/file_browser/visible_rows.h"
#include "widgets/widget_fixture.h"

namespace brumelin::app {
namespace {

class FileBrowserPanelTest : public testing::WidgetFixture {
 protected:
  FileBrowserPanelTest() {
    // The height decides how many rows are on screen, which the test of the filling order depends
    // on.
    panel.resize(300, 700);
    panel.show();
  }

  // Copies the source under each name into the shots folder and opens it.
  QStringList openShots(const QStringList& names, const QString& source = kKitchen) {
    // The folder has to hold exactly these files, as the wait is for as many as there are names.
    // Tests that add to a folder with other files in it call openFolder with the full count.
    for (const QString& name : names) copy(source, name);
    return openFolder(shots(), names.size());
  }
  QStringList openFolder(const QString& folder, qsizetype count) {
    browser().openDirectory(folder);
    // Both conditions are needed: the list may still be short while the scan runs, and the scan's
    // end alone does not show that all the copies were found.
    EXPECT_TRUE(eventually(
        [&] { return !browser().state().isScanning && browser().state().files.size() == count; }));
    return browser().state().files;
  }

  static void click(QWidget* row, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::mouseClick(row, Qt::LeftButton, modifiers, row->rect().center());
  }
  // Gives null for a file without a tile of its own, such as one that a filter hides or a
  // duplicate row has folded away.
  ThumbnailTile* tileOf(const QString& path) {
    for (ThumbnailTile* tile : panel.tiles())
      if (tile->path() == path) return tile;
    return nullptr;
  }
  QStringList tilePaths() {
    QStringList paths;
    for (ThumbnailTile* tile : panel.tiles()) paths << tile->path();
    return paths;
  }
  // An entry in the cache counts even if it holds no picture. Otherwise a file that has none would
  // keep this false for good.
  bool fillerDone() {
    const FileBrowserState& state = browser().state();
    return !panel.thumbnailFiller().isRunning() &&
           std::all_of(state.files.begin(), state.files.end(),
                       [&](const QString& path) { return state.thumbnailCache.contains(path); });
  }

  // Answers the delete dialog the footer's button opens; false without one.
  bool deleteThroughDialog(bool confirm, QString* title = nullptr, QString* text = nullptr) {
    click(panel.footer()->deleteButton());
    DeleteConfirmation* dialog = nullptr;  // closed ones wait to be deleted
    for (DeleteConfirmation* open : panel.findChildren<DeleteConfirmation*>())
      if (open->isVisible()) dialog = open;
    if (!dialog) return false;
    if (title) *title = dialog->windowTitle();
    if (text) *text = dialog->informativeText();
    // The delete button has the focus when the dialog opens, so the keyboard can confirm at once.
    EXPECT_EQ(dialog->focusWidget(), dialog->deleteButton());
    click(confirm ? dialog->deleteButton() : dialog->cancelButton());
    return true;
  }

  // The panel is a member of the derived class, so it is destroyed before the fixture's container
  // that it reads from.
  FileBrowserPanel panel{container};
};

TEST_F(FileBrowserPanelTest, ClicksSelectAsTheirModifiersSay) {
  struct Click {
    int index;
    Qt::KeyboardModifiers modifiers;
  };
  struct Case {
    const char* name;
    std::vector<Click> clicks;
    int selectedIndex;
    std::vector<int> multiSelected;
  };
  const Qt::KeyboardModifiers ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier,
                              none = Qt::NoModifier;
  // All the cases run on the same panel. Each starts with a plain click, which ends whatever
  // selection the case before it left. In "ctrl again removes" the clicks 0, Ctrl+2, Ctrl+0 leave
  // only 2 in the multi-selection, yet the selected index is 0, because the focus goes to the tile
  // clicked last even when that click removes it.
  const Case cases[] = {
      {"plain click", {{0, none}, {2, none}}, 2, {2}},
      {"ctrl adds", {{0, none}, {2, ctrl}}, 2, {0, 2}},
      {"ctrl again removes", {{0, none}, {2, ctrl}, {0, ctrl}}, 0, {2}},
      {"shift spans from the focus", {{1, none}, {3, shift}}, 3, {1, 2, 3}},
      {"shift spans backwards", {{3, none}, {1, shift}}, 1, {1, 2, 3}},
      {"ctrl wins over shift", {{0, none}, {3, ctrl | shift}}, 3, {0, 3}},
      {"plain click ends a multi-selection", {{0, none}, {3, shift}, {1, none}}, 1, {1}},
  };
  const QStringList files = openShots({"a.dng", "b.dng", "c.dng", "d.dng"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const Click& step : c.clicks) click(tileOf(files[step.index]), step.modifiers);
    QStringList expected;
    // The expected list is in file order, not click order, which is why the backward span from 3
    // to 1 also gives 1, 2, 3.
    for (int i : c.multiSelected) expected << files[i];
    EXPECT_EQ(browser().state().selectedIndex, c.selectedIndex);
    EXPECT_EQ(browser().state().multiSelected, expected);
    for (int i = 0; i < files.size(); ++i) {
      // Two marks are checked on each tile: the single focused one, and membership in the
      // multi-selection. After "ctrl again removes", tile 0 has the first mark without the second.
      EXPECT_EQ(tileOf(files[i])->isSelected(), i == c.selectedIndex) << i;
      EXPECT_EQ(tileOf(files[i])->isMultiSelected(), expected.contains(files[i])) << i;
    }
  }
  // The panel only selects; opening the photo is the window's part.
  EXPECT_FALSE(image().state().filePath.has_value());
}

TEST_F(FileBrowserPanelTest, TilesFillWithThumbnailsWhileTheListStaysUsable) {
  for (const char* name : {"a.dng", "b.dng", "c.dng"}) copy(kKitchen, name);
  // No embedded preview: its picture comes from its own pixels.
  copy(kPhotos + "/raw/generated/gen_grbg_12bit_nopreview.dng", "d.dng");
  copy(kPhotos + "/raw/bad/empty_zero_bytes.nef", "e.nef");  // no picture at all
  const QStringList all = openFolder(shots(), 5);
  const QStringList files = all.mid(0, 4);
  // The pass has to be still running here, or the click below would prove nothing about a busy
  // list.
  ASSERT_TRUE(panel.thumbnailFiller().isRunning());
  click(tileOf(all[1]));  // answered at once, during the pass
  EXPECT_EQ(browser().state().selectedIndex, 1);

  ASSERT_TRUE(eventually([&] { return fillerDone(); }));
  // The tiles are waited for separately, so the test does not rely on a tile taking up its picture
  // in the same moment as the cache.
  ASSERT_TRUE(eventually([&] {
    return std::all_of(files.begin(), files.end(),
                       [&](const QString& p) { return !tileOf(p)->picture().embedded.isNull(); });
  }));
  // An entry without a picture tells a file that was tried and has none from one that is still to
  // be tried.
  const TilePicture none = tileOf(all[4])->picture();
  EXPECT_TRUE(none.hasCacheEntry);
  EXPECT_TRUE(none.embedded.isNull());
}

// The filler hears which rows are on screen, and again after every scroll.
TEST_F(FileBrowserPanelTest, TheRowsOnScreenAreTheOnesFilledFirst) {
  QStringList names;
  // The numbers are padded to two digits, so that sorting by name gives the same order as
  // counting: shot_02 comes before shot_10.
  for (int i = 0; i < 30; ++i) names << QStringLiteral("shot_%1.dng").arg(i, 2, 10, QChar('0'));
  const QStringList files = openShots(names);
  ASSERT_TRUE(eventually([&] { return !panel.thumbnailFiller().onScreen().isEmpty(); }));
  // As many rows as the column has room for, from the top.
  const QStringList top = panel.thumbnailFiller().onScreen();
  EXPECT_EQ(top.first(), files.first()) << top.join(' ').toStdString();
  // The rows on screen must be a run without gaps that starts at the first file.
  EXPECT_EQ(top, files.mid(0, top.size()));
  EXPECT_GE(top.size(), 7);

  auto* bar = panel.findChild<QScrollArea*>()->verticalScrollBar();
  // Until the rows are laid out the bar has no range, and setting it to its maximum would not
  // scroll at all.
  ASSERT_TRUE(eventually([&] { return bar->maximum() > 0; }));  // laid out
  bar->setValue(bar->maximum());
  // Read without a wait, so the filler has to hear of the new rows within the scroll itself.
  const QStringList bottom = panel.thumbnailFiller().onScreen();
  ASSERT_FALSE(bottom.isEmpty());
  EXPECT_EQ(bottom.last(), files.last()) << bottom.join(' ').toStdString();
  // After scrolling to the end, the rows are a run without gaps that finishes with the last file.
  EXPECT_EQ(bottom, files.mid(files.size() - bottom.size()));
  EXPECT_EQ(panel.thumbnailFiller().thumbnailSize(), ThumbnailSize::large);
}

TEST(VisibleRows, FromTheScrollPositionAndTheRowsFixedHeight) {
  struct Case {
    const char* name;
    int scrollTop, height, rows;
    RowSpan expected;
  } const cases[] = {
      // Rows 72 high, 2 apart, below a margin of 2: row i spans 2 + 74 i … + 71.
      {"top", 0, 300, 100, {0, 5}},  // the fifth row shows its first 4 lines
      {"exactly four rows", 0, 2 + 4 * 74 - 2, 100, {0, 4}},
      {"scrolled into a row", 100, 148, 100, {1, 3}},
      {"in the gap after a row", 74, 74, 100, {0, 2}},
      {"the end of the list", 7000, 500, 100, {94, 6}},
      {"fewer rows than room", 0, 900, 3, {0, 3}},
      {"no rows", 0, 900, 0, {0, 0}},
      {"no room", 0, 0, 100, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The last three arguments are the fixed sizes: rows of 72, with 2 for the gap between them
    // and 2 for the margin.
    const RowSpan span = visibleRows(c.scrollTop, c.height, c.rows, 72, 2, 2);
    EXPECT_EQ(span.first, c.expected.first);
    EXPECT_EQ(span.count, c.expected.count);
  }
}

// The empty view offers a button for opening a folder only while none is open. In an open folder
// without photos the message changes and the button goes. The footer is there only with files to
// count, and its delete button only with something selected.
TEST_F(FileBrowserPanelTest, EmptyViewsAndFooterCounts) {
  EXPECT_EQ(panel.emptyView()->message()->text(), "Open a folder\nto browse ARW files");
  EXPECT_TRUE(panel.emptyView()->openFolderButton()->isVisibleTo(&panel));
  EXPECT_FALSE(panel.footer()->isVisibleTo(&panel));

  // No photo has been copied yet, so the folder has to be made by hand.
  QDir().mkpath(shots());
  openFolder(shots(), 0);
  EXPECT_TRUE(panel.emptyView()->isVisibleTo(&panel));
  EXPECT_EQ(panel.emptyView()->message()->text(), "No ARW files\nfound in this folder");
  EXPECT_FALSE(panel.emptyView()->openFolderButton()->isVisibleTo(&panel));
  EXPECT_FALSE(panel.footer()->isVisibleTo(&panel));
  EXPECT_EQ(panel.folderName()->text(), "shots");
  EXPECT_EQ(panel.folderName()->toolTip(), shots());

  openShots({"a.dng"});
  EXPECT_EQ(panel.footer()->countLabel()->text(), "1 file");
  EXPECT_FALSE(panel.footer()->deleteButton()->isVisibleTo(&panel));
  for (const char* name : {"b.dng", "c.dng"}) copy(kKitchen, name);
  // The folder is opened again to list the two files added since, and the count includes the first
  // one.
  const QStringList files = openFolder(shots(), 3);
  click(tileOf(files[0]));
  // One selected file still gives the count of all files. The text turns to the selection from two
  // on.
  EXPECT_EQ(panel.footer()->countLabel()->text(), "3 files");
  EXPECT_EQ(panel.footer()->deleteButton()->toolTip(), "Delete file");
  click(tileOf(files[2]), Qt::ControlModifier);
  EXPECT_EQ(panel.footer()->countLabel()->text(), "2 selected");
  EXPECT_EQ(panel.footer()->deleteButton()->toolTip(), "Delete 2 files");
}

TEST_F(FileBrowserPanelTest, TheRatingFilterSetsTheTilesAndTheCounts) {
  const QStringList files = openShots({"a.dng", "b.dng", "c.dng"});
  // A rating of 6 passes the "rated5" filter, so the filter sets a lower limit and not an exact
  // value. It does not pass "rated8", which leaves the list empty.
  container.read(ratingProvider).setRatingForPaths({files[1]}, 6);
  browser().setRatingFilter(RatingFilter::rated5);
  EXPECT_EQ(tilePaths(), QStringList{files[1]});
  EXPECT_EQ(panel.footer()->countLabel()->text(), "1 of 3 files");

  browser().setRatingFilter(RatingFilter::rated8);
  // An empty list caused by the filter has a message of its own that quotes the filter, and no
  // button, since a folder is open already.
  EXPECT_TRUE(panel.emptyView()->isVisibleTo(&panel));
  EXPECT_EQ(panel.emptyView()->message()->text(), "No photos match\n\"Rated 8+\"");
  EXPECT_FALSE(panel.emptyView()->openFolderButton()->isVisibleTo(&panel));
  EXPECT_FALSE(panel.footer()->isVisibleTo(&panel));

  browser().setRatingFilter(RatingFilter::all);
  // Taking the filter off brings back the same files in the same order, without another scan being
  // asked for.
  EXPECT_EQ(tilePaths(), files);
  EXPECT_EQ(panel.footer()->countLabel()->text(), "3 files");
}

// A group whose first member the filter hides folds at its first listed one;
// a group left with one listed member is a plain tile.
TEST_F(FileBrowserPanelTest, DuplicateRowsFoldOnlyTheListedMembers) {
  const QStringList files = openShots({"a.dng", "b.dng", "c.dng"});
  // All three files are copies of one photo, so the search finds a single group with every file in
  // it.
  const QFuture<void> search = browser().findDuplicates();
  ASSERT_TRUE(eventually([&] { return search.isFinished(); }));
  ASSERT_EQ(browser().state().duplicateGroups, QList<QStringList>{files});
  container.read(ratingProvider).setRatingForPaths({files[1], files[2]}, 6);
  browser().setRatingFilter(RatingFilter::rated5);
  ASSERT_EQ(panel.duplicateRows().size(), 1);
  // The first file has no rating and is hidden, so the row holds only the other two. It shows the
  // second file, and its badge says 2 and not 3.
  EXPECT_EQ(panel.duplicateRows().first()->group(), files.mid(1));
  EXPECT_EQ(panel.duplicateRows().first()->shownPath(), files[1]);
  EXPECT_EQ(panel.duplicateRows().first()->badgeText(), "2");
  EXPECT_TRUE(tilePaths().isEmpty());

  container.read(ratingProvider).setRatingForPaths({files[2]}, 0);
  // The filter is set again after the rating changed, so the test does not depend on a rating
  // alone renewing the list.
  browser().setRatingFilter(RatingFilter::rated5);
  EXPECT_TRUE(panel.duplicateRows().isEmpty());
  // Only one member of the group is still listed, so it comes back as a plain tile.
  EXPECT_EQ(tilePaths(), QStringList{files[1]});
}

TEST_F(FileBrowserPanelTest, DeletesExactlyTheConfirmedFiles) {
  struct Case {
    const char* name;
    std::vector<int> selected;  // the first clicked, the others Ctrl+clicked
    bool confirm;
    bool toTrash;  // the data home has a trash
    QString title, text, message;
    int left;
  };
  const QString noTrash = "\nThis volume has no trash: the file will be permanently deleted.";
  const Case cases[] = {
      {"cancel", {1}, false, true, "Delete file?", "b.dng", "", 4},
      {"one photo", {1}, true, true, "Delete file?", "b.dng", "Deleted 1 file", 3},
      {"one photo, no trash",
       {1},
       true,
       false,
       "Delete file?",
       "b.dng" + noTrash,
       "Deleted 1 file",
       3},
      {"several",
       {0, 2},
       true,
       true,
       "Delete 2 files?",
       "2 files will be moved to the trash.",
       "Deleted 2 files",
       2},
      {"several, no trash",
       {0, 2},
       true,
       false,
       "Delete 2 files?",
       "2 files will be permanently deleted: this volume has no trash.",
       "Deleted 2 files",
       2},
      {"several, cancelled",
       {0, 2},
       false,
       true,
       "Delete 2 files?",
       "2 files will be moved to the trash.",
       "",
       4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case starts from a fresh folder, as the ones before it may have deleted files.
    QDir(shots()).removeRecursively();
    // A file where the trash would be leaves the data home without one.
    const QString trash = dataHome.path() + "/Trash";
    // The case before may have left either a folder or a plain file at this path, so both kinds
    // are removed. An old trash would also still hold a file of the same name and spoil the check
    // at the end.
    QDir(trash).removeRecursively();
    QFile::remove(trash);
    if (!c.toTrash) QFile(trash).open(QIODevice::WriteOnly);
    const QStringList files = openShots({"a.dng", "b.dng", "c.dng", "d.dng"});
    QStringList targets;
    for (int i : c.selected) {
      // No target so far means that this is the first click. It is a plain one, to replace any old
      // selection, and the later ones add to it.
      click(tileOf(files[i]), targets.isEmpty() ? Qt::NoModifier : Qt::ControlModifier);
      targets << files[i];
    }
    // The spy has to be in place before the dialog is answered, or the message could be missed.
    QSignalSpy messages(&panel, &FileBrowserPanel::messagePosted);
    QString title, text;
    ASSERT_TRUE(deleteThroughDialog(c.confirm, &title, &text));
    EXPECT_EQ(title, c.title);
    EXPECT_EQ(text, c.text);
    // Only a confirmed deletion posts a message, so waiting after a cancel would just run into the
    // time limit.
    if (c.confirm) {
      ASSERT_TRUE(messages.wait());
    }
    EXPECT_EQ(messages.isEmpty() ? QString() : messages.first().first().toString(), c.message);
    if (c.confirm) {
      EXPECT_EQ(messages.first().at(1).value<QColor>(), QColor(0x8B, 0x22, 0x22));
    }
    // Each file is checked in three places: on disk, in the browser's list and in the trash. A
    // confirmed target is gone from the first two, and is in the trash only if there is one. Files
    // that were not selected, and all files after a cancel, must be untouched.
    for (const QString& path : files) {
      const bool gone = c.confirm && targets.contains(path);
      EXPECT_EQ(QFile::exists(path), !gone) << path.toStdString();
      EXPECT_EQ(browser().state().files.contains(path), !gone) << path.toStdString();
      EXPECT_EQ(QFile::exists(dataHome.trashed(QFileInfo(path).fileName())), gone && c.toTrash)
          << path.toStdString();
    }
    EXPECT_EQ(tilePaths().size(), c.left);
  }
}

TEST_F(FileBrowserPanelTest, FilesThatCannotGoAreReportedAndStayListed) {
  struct Case {
    const char* name;
    bool readOnlyFolder;
    bool removeCBehindTheBack;
    std::vector<int> selected;
    QString message;
    QStringList listedAfter;
  };
  // The order of the selected indexes matters: the last one clicked has the focus. With {2, 1}
  // that is b.dng, although c.dng comes after it in the list.
  const Case cases[] = {
      {"read-only folder, one photo",
       true,
       false,
       {1},
       "Deleted 0 files — could not delete b.dng",
       {"a.dng", "b.dng", "c.dng", "d.dng"}},
      {"read-only folder, two photos",
       true,
       false,
       {2, 1},
       "Deleted 0 files — could not delete 2 files",
       {"a.dng", "b.dng", "c.dng", "d.dng"}},
      {"already removed",
       false,
       true,
       {1, 2},
       "Deleted 1 file — 1 file already gone",
       {"a.dng", "d.dng"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QDir(shots()).removeRecursively();
    const QStringList files = openShots({"a.dng", "b.dng", "c.dng", "d.dng"});
    for (int i : c.selected)
      click(tileOf(files[i]), i == c.selected.front() ? Qt::NoModifier : Qt::ControlModifier);
    QStringList selected;
    for (int i : c.selected) selected << files[i];
    if (c.readOnlyFolder) makeFolderReadOnly(shots(), selected);
    // The file is removed after it was listed and selected, so the browser still counts it as a
    // target. It is reported as already gone and not as a failure, and it leaves the list like the
    // deleted one: a.dng and d.dng remain.
    if (c.removeCBehindTheBack) {
      ASSERT_TRUE(QFile::remove(files[2]));
    }

    QSignalSpy messages(&panel, &FileBrowserPanel::messagePosted);
    ASSERT_TRUE(deleteThroughDialog(true));
    ASSERT_TRUE(messages.wait());
    EXPECT_EQ(messages.first().first().toString(), c.message);
    QStringList listed;
    for (const QString& path : browser().state().files) listed << QFileInfo(path).fileName();
    EXPECT_EQ(listed, c.listedAfter);
    // The tiles have to agree with the state in number and order, including files put back after a
    // failed deletion.
    EXPECT_EQ(tilePaths(), browser().state().files);
    if (c.readOnlyFolder) {
      // Back in place, still selected, the focus on the photo focused before.
      EXPECT_EQ(browser().state().selectedFilePath(), files[c.selected.back()]);
      EXPECT_EQ(browser().state().multiSelected.size(), selected.size());
    }
    // Write access is given back, or the next case could not clear the folder.
    QFile::setPermissions(shots(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  }
}

TEST_F(FileBrowserPanelTest, DuplicateGroupFoldsIntoOneRowThatFollowsTheSelection) {
  const QStringList files = openShots({"a.dng", "b.dng", "c.dng"});
  // A different photo, which must stay out of the group and keep its own tile.
  copy(kLivingRoom, "d.arw");
  const QStringList all = openFolder(shots(), 4);
  // The search's bar: photos hashed of the photos searched, while it runs.
  QStringList bar;
  QObject::connect(&browser(), &StateHolder::changed, &panel, [&] {
    const QProgressBar* shown = panel.duplicateBar();
    const QString now = shown->isVisibleTo(&panel) ? QStringLiteral("%1/%2 %3")
                                                         .arg(shown->value())
                                                         .arg(shown->maximum())
                                                         .arg(shown->toolTip())
                                                   : QStringLiteral("hidden");
    // A state change that leaves the bar as it was adds nothing, so the list holds only the steps
    // a user could tell apart.
    if (bar.isEmpty() || bar.last() != now) bar << now;
  });
  const QFuture<void> search = browser().findDuplicates();
  ASSERT_TRUE(eventually([&] { return search.isFinished(); }));
  ASSERT_EQ(browser().state().duplicateGroups, QList<QStringList>{files});
  // The bar has to start at 0, show every count up to 4 and then go away. The total is 4 and not
  // 3, because the photo without a duplicate is searched too.
  EXPECT_EQ(
      bar,
      (QStringList{"0/4 Finding duplicates: 0 of 4 photos", "1/4 Finding duplicates: 1 of 4 photos",
                   "2/4 Finding duplicates: 2 of 4 photos", "3/4 Finding duplicates: 3 of 4 photos",
                   "4/4 Finding duplicates: 4 of 4 photos", "hidden"}));

  ASSERT_EQ(panel.duplicateRows().size(), 1);
  // The row is held while the selection changes below, so the panel has to update this widget and
  // not put a new one in its place.
  DuplicateGroupRow* row = panel.duplicateRows().first();
  EXPECT_EQ(tilePaths(), QStringList{all[3]});
  EXPECT_EQ(row->shownPath(), files[0]);
  // With no member selected the badge is just the size of the group. A selected member puts its
  // position in front, as in "2/3" for the second of three.
  EXPECT_EQ(row->badgeText(), "3");
  EXPECT_FALSE(row->isSelected());
  EXPECT_EQ(row->toolTip(), "a.dng  ·  3 duplicates");

  browser().selectFile(1);  // as the selection strip does
  EXPECT_EQ(row->shownPath(), files[1]);
  EXPECT_EQ(row->badgeText(), "2/3");
  EXPECT_TRUE(row->isSelected());
  EXPECT_EQ(row->toolTip(), "b.dng  ·  3 duplicates");

  // Selecting the photo outside the group sends the row back to its first member. The click on the
  // row therefore selects a.dng and not b.dng, which it showed before.
  click(tileOf(all[3]));
  click(row);  // selects the member shown: the group's first again
  EXPECT_EQ(browser().state().selectedFilePath(), files[0]);
  EXPECT_EQ(row->badgeText(), "1/3");
}

// The tooltip starts as the bare file name, since nothing has read the exposure data yet. Opening
// the photo adds the second line to the tile, without the folder being opened again.
TEST_F(FileBrowserPanelTest, OpenPhotoLendsItsExifToTheTileToolTip) {
  const QStringList files = openShots({"a.dng"});
  EXPECT_EQ(tileOf(files[0])->toolTip(), "a.dng");
  openPhoto(files[0]);
  EXPECT_EQ(tileOf(files[0])->toolTip(), "a.dng\nISO 200  ·  f/8  ·  1/15");
}

}  // namespace
}  // namespace brumelin::app
