/*
 * Checks the plain functions behind the file browser: names cut from paths, counts and questions
 * in words, what a click means, which files an action applies to, and how duplicates fold into
 * rows. None of them needs a widget or a file on disk. The tests pass in paths and states directly
 * and compare the results, mostly from tables. Wording is compared exactly, so a changed text has
 * to be changed here too.
 */
#include "widgets/file_browser/browser_texts.h"

#include <gtest/gtest.h>

#include "providers/file_browser_provider.h"
#include "providers/selection_targets.h"
#include "widgets/dialogs/delete_confirmation.h"
#include "widgets/file_browser/file_list_entries.h"
#include "widgets/file_browser/strip_contents.h"

namespace brumelin::app {
namespace {

// The file name is what follows the last separator, so it is empty after a trailing one. The
// folder name is the last part that is not empty, and a bare "/" stays as it is. Both kinds of
// slash count on every platform.
TEST(BrowserTexts, NamesCutFromPaths) {
  struct Case {
    QString path, fileName, folderName;
  };
  const Case cases[] = {
      {"/home/ann/shots/IMG_1.ARW", "IMG_1.ARW", "IMG_1.ARW"},
      {"/home/ann/shots/", "", "shots"},
      {"D:\\shots\\day 2\\a.jpg", "a.jpg", "a.jpg"},
      {"D:\\shots\\day 2\\", "", "day 2"},
      {"/", "", "/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    EXPECT_EQ(fileNameOf(c.path), c.fileName);
    EXPECT_EQ(folderNameOf(c.path), c.folderName);
  }
}

// The footer takes the listed files, the selected ones and the total. Two or more selected win
// over the other counts. The total is named only when it differs from the listed number, and the
// noun then follows the total: 0 of 1 gives "0 of 1 file".
TEST(BrowserTexts, CountsInFooterDialogAndStrip) {
  EXPECT_EQ(footerText(1, 1), "1 file");
  EXPECT_EQ(footerText(4, 0), "4 files");
  EXPECT_EQ(footerText(4, 2), "2 selected");
  EXPECT_EQ(footerText(3, 0, 10), "3 of 10 files");
  EXPECT_EQ(footerText(1, 1, 1), "1 file");
  EXPECT_EQ(footerText(0, 0, 1), "0 of 1 file");
  EXPECT_EQ(footerText(3, 2, 10), "2 selected");
  EXPECT_EQ(deleteButtonToolTip(1), "Delete file");
  EXPECT_EQ(deleteButtonToolTip(3), "Delete 3 files");
  EXPECT_EQ(deleteTitle(1), "Delete file?");
  EXPECT_EQ(deleteTitle(2), "Delete 2 files?");
  EXPECT_EQ(ratingStripToolTip(1), "Click to rate (or use 1-9, Shift+1, 0)");
  EXPECT_EQ(ratingStripToolTip(3), "Click to rate 3 selected photos (or use 1-9, Shift+1, 0)");
}

// The question says where the files go: the trash, or for good where the
// volume has none.
TEST(BrowserTexts, DeleteQuestionsSayWhereTheFilesGo) {
  struct Case {
    QStringList targets;
    bool toTrash;
    QString question;
  };
  const Case cases[] = {
      {{"D:\\shots\\a.ARW"}, true, "a.ARW"},
      {{"/s/a.ARW"},
       false,
       "a.ARW\nThis volume has no trash: the file will be permanently deleted."},
      {{"/s/a.ARW", "/s/b.ARW"}, true, "2 files will be moved to the trash."},
      {{"/s/a.ARW", "/s/b.ARW"},
       false,
       "2 files will be permanently deleted: this volume has no trash."},
  };
  // A single target is named by its file name, several are only counted. The warning about the
  // missing trash is a second line for one file and part of the sentence for several.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.question.toStdString());
    EXPECT_EQ(deleteQuestion(c.targets, c.toTrash), c.question);
  }
  EXPECT_EQ(keepThisQuestion(1, true), "The following 1 file will be moved to the trash:");
  EXPECT_EQ(keepThisQuestion(2, true), "The following 2 files will be moved to the trash:");
  EXPECT_EQ(keepThisQuestion(2, false),
            "The following 2 files will be permanently deleted (this volume has no trash):");
}

// The number deleted always comes first, even when it is 0. One file that could not be deleted is
// named, two or more are counted. Files already gone come last and are only counted.
TEST(BrowserTexts, DeletionReportSaysWhatBecameOfEachFile) {
  struct Case {
    int deleted;
    QStringList stillThere;
    int alreadyGone;
    QString report;
  };
  const Case cases[] = {
      {1, {}, 0, "Deleted 1 file"},
      {3, {}, 0, "Deleted 3 files"},
      {0, {"/s/a.jpg"}, 0, "Deleted 0 files — could not delete a.jpg"},
      {1, {"/s/a.jpg", "/s/b.jpg"}, 0, "Deleted 1 file — could not delete 2 files"},
      {0, {}, 1, "Deleted 0 files — 1 file already gone"},
      {2, {"/s/a.jpg"}, 2, "Deleted 2 files — could not delete a.jpg — 2 files already gone"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(deletionReport(c.deleted, c.stillThere, c.alreadyGone), c.report);
}

// A summary with nothing in it reads like no summary at all. Missing values are left out together
// with their separators, so a shutter time alone gives just "1/250" on the second line.
TEST(BrowserTexts, TileToolTipCarriesWhatTheExifSummaryHas) {
  EXPECT_EQ(tileToolTip("/s/a.ARW", std::nullopt), "a.ARW");
  EXPECT_EQ(tileToolTip("/s/a.ARW", FileExifSummary{}), "a.ARW");
  EXPECT_EQ(
      tileToolTip("/s/a.ARW", FileExifSummary{.iso = 200, .aperture = "f/8", .shutter = "1/15"}),
      "a.ARW\nISO 200  ·  f/8  ·  1/15");
  EXPECT_EQ(tileToolTip("/s/a.ARW", FileExifSummary{.shutter = "1/250"}), "a.ARW\n1/250");
  EXPECT_EQ(duplicateRowToolTip("/s/b.ARW", 3), "b.ARW  ·  3 duplicates");
}

// A click on the dot of the current rating takes one off, so 7 at 7 gives 6 and 1 at 1 gives 0.
// Another dot sets its own number, whether higher or lower. Dot 0 clears the rating and stays at 0
// when it is already there, never going to -1.
TEST(BrowserTexts, RatingDotClicks) {
  struct Case {
    int dot, current, rating;
  };
  const Case cases[] = {{7, 7, 6},   {7, 5, 7}, {7, 9, 7}, {1, 1, 0},
                        {10, 10, 9}, {0, 4, 0}, {0, 0, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(ratingForDotClick(c.dot, c.current), c.rating)
        << "dot " << c.dot << " at " << c.current;
}

TEST(BrowserTexts, ClickModifiersCtrlWinsOverShift) {
  EXPECT_EQ(tileClickFor(Qt::NoModifier), TileClick::select);
  EXPECT_EQ(tileClickFor(Qt::ControlModifier), TileClick::toggleMultiSelect);
  EXPECT_EQ(tileClickFor(Qt::ShiftModifier), TileClick::rangeSelect);
  EXPECT_EQ(tileClickFor(Qt::ControlModifier | Qt::ShiftModifier), TileClick::toggleMultiSelect);
}

// Builds a state by hand, without a provider or a scan. An index of -1 means that no file is
// selected.
FileBrowserState browsing(const QStringList& files, int selectedIndex,
                          const QStringList& multiSelected = {},
                          const QList<QStringList>& duplicateGroups = {}) {
  FileBrowserState state;
  state.files = files;
  state.selectedIndex = selectedIndex;
  state.multiSelected = multiSelected;
  state.duplicateGroups = duplicateGroups;
  return state;
}

// With only "a" in the multi-selection, the file at the selected index is the target, here "c".
// From two on, the multi-selection itself is. With one entry and no selected index there is no
// target at all.
TEST(BrowserTexts, TargetsAreTheMultiSelectionOnlyWhenItHoldsSeveral) {
  EXPECT_EQ(selectionTargets(browsing({"a", "b", "c"}, 2, {"a"})), QStringList{"c"});
  EXPECT_EQ(selectionTargets(browsing({"a", "b", "c"}, 2, {"a", "b"})), QStringList({"a", "b"}));
  EXPECT_EQ(selectionTargets(browsing({"a"}, -1, {"a"})), QStringList());
}

// The rows as "path badge" ("path" alone for a tile), "*" marking the selected one.
QStringList rowsOf(const FileBrowserState& state) {
  QStringList rows;
  for (const FileListEntry& entry : fileListEntries(state))
    rows << (entry.path + (entry.isDuplicateRow() ? " " + entry.badge : "") +
             (entry.selected ? "*" : ""));
  return rows;
}

TEST(FileListEntries, DuplicateGroupsFoldIntoOneRowAtTheirFirstMember) {
  struct Case {
    const char* name;
    int selectedIndex;
    QList<QStringList> groups;
    QStringList rows;
  };
  // Each case lists the files a, b, c and d. A badge gives the group's size, or the position of
  // the selected member as well: with b selected in a, b, c the row reads "b 2/3" and stands where
  // a was. With d selected in the group b, d, the row stands at b's place, ahead of c. Where two
  // groups open with a, the row counts the later one, yet b and c are both folded away.
  const Case cases[] = {
      {"no groups", 1, {}, {"a", "b*", "c", "d"}},
      {"group shows its first", -1, {{"a", "b", "c"}}, {"a 3", "d"}},
      {"selected member is shown", 1, {{"a", "b", "c"}}, {"b 2/3*", "d"}},
      {"members listed later still hidden", 3, {{"b", "d"}}, {"a", "d 2/2*", "c"}},
      {"a lone group is a tile", 0, {{"c"}}, {"a*", "b", "c", "d"}},
      {"the later group of one opener wins", -1, {{"a", "b"}, {"a", "c"}}, {"a 2", "d"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(rowsOf(browsing({"a", "b", "c", "d"}, c.selectedIndex, {}, c.groups)), c.rows);
  }
}

}  // namespace
}  // namespace brumelin::app
