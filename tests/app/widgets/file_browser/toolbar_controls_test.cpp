// The two toolbar controls that act on the browser's selection.
#include <QHBoxLayout>

#include "widgets/file_browser/rating_dot.h"
#include "widgets/file_browser/rating_strip.h"
#include "widgets/file_browser/sort_dropdown.h"
#include "widgets/widget_fixture.h"

namespace brumelin::app {
namespace {

// Both controls are built on the fixture's container, so what a test does through browser() or
// ratings() reaches them, and their clicks reach the state the test reads.
class ToolbarControlsTest : public testing::WidgetFixture {
 protected:
  ToolbarControlsTest() {
    auto* row = new QHBoxLayout(&toolbar);
    row->addWidget(&sort);
    row->addWidget(&strip);
    toolbar.show();
  }

  // Returns the paths in the browser's own order once the list has as many entries as were copied.
  // The wait is an EXPECT because a gtest ASSERT cannot stand in a function that returns a value.
  QStringList openShots(const QStringList& names) {
    for (const QString& name : names) copy(kKitchen, name);
    browser().openDirectory(shots());
    EXPECT_TRUE(eventually([&] { return browser().state().files.size() == names.size(); }));
    return browser().state().files;
  }
  RatingNotifier& ratings() { return container.read(ratingProvider); }
  int ratingOf(const QString& path) { return ratings().state().ratings.value(path, 0); }

  // As the user picks an entry: with the keyboard, one step at a time.
  void choose(const QString& entry) {
    const int target = sort.findText(entry);
    ASSERT_GE(target, 0) << entry.toStdString();
    // The direction is worked out afresh before each press, so the loop ends on the target
    // whichever entry was current before. Entries passed on the way are selected too.
    while (sort.currentIndex() != target)
      QTest::keyClick(&sort, sort.currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
  }

  // Declared before the controls, which the layout makes its children: they are destroyed first
  // and take themselves off the toolbar. In the other order the toolbar would delete members.
  QWidget toolbar;
  SortDropdown sort{container};
  RatingStrip strip{container};
};

TEST_F(ToolbarControlsTest, SortEntriesReorderTheBrowser) {
  const QStringList files = openShots({"a.dng", "b.dng", "c.dng"});  // a b c by name
  const QDateTime now = QDateTime::currentDateTimeUtc();
  // Times a hundred seconds apart keep the order independent of how quickly the copies were made.
  for (int i : {0, 2, 1}) {  // b newest, then c, a oldest
    QFile file(files[i]);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.setFileTime(now.addSecs(i == 0   ? -300
                                 : i == 2 ? -200
                                          : -100),
                     QFileDevice::FileModificationTime);
  }
  ratings().setRatingForPaths({files[2]}, 5);
  ratings().setRatingForPaths({files[0]}, 2);

  struct Case {
    QString entry;
    std::vector<int> order;
  };
  // Each order holds indices into files, which keeps the name order while the browser's list
  // changes. Ratings of 5 for c, 2 for a and none for b give 2, 0, 1.
  const Case cases[] = {
      {"Sort: Rating ↓", {2, 0, 1}},
      {"Sort: Newest first", {1, 2, 0}},
      {"Sort: Name", {0, 1, 2}},
  };
  EXPECT_EQ(sort.toolTip(), "Sort photos by");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry.toStdString());
    choose(c.entry);
    QStringList expected;
    for (int i : c.order) expected << files[i];
    EXPECT_EQ(browser().state().files, expected);
    EXPECT_EQ(sort.currentText(), c.entry);
  }

  // An order chosen elsewhere is shown without being chosen again.
  QSignalSpy changes(&browser(), &StateHolder::changed);
  browser().setSortBy(FileSortBy::dateNewestFirst, {});
  EXPECT_EQ(sort.currentText(), "Sort: Newest first");
  EXPECT_EQ(changes.count(), 1);
}

TEST_F(ToolbarControlsTest, DotsRateTheSelectedPhoto) {
  struct Case {
    int ratedBefore, dot, ratedAfter;
  };
  // A dot sets its own value, except that the dot equal to the current rating takes one off: 7 on
  // 7 gives 6, 1 on 1 gives 0.
  const Case cases[] = {{7, 7, 6}, {5, 7, 7}, {3, 0, 0}, {0, 1, 1}, {1, 1, 0}, {0, 10, 10}};
  const QStringList files = openShots({"a.dng", "b.dng"});
  EXPECT_FALSE(strip.isVisible());
  browser().selectFile(1);
  EXPECT_TRUE(strip.isVisible());
  EXPECT_EQ(strip.toolTip(), "Click to rate (or use 1-9, Shift+1, 0)");
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "rated " << c.ratedBefore << ", dot " << c.dot);
    ratings().setRatingForPaths({files[1]}, c.ratedBefore);
    QTest::mouseClick(strip.dots()[c.dot], Qt::LeftButton);
    EXPECT_EQ(ratingOf(files[1]), c.ratedAfter);
    EXPECT_EQ(ratingOf(files[0]), 0);
    // Dot 0 is lit only at rating 0. After a rating of 6, dots 1 to 6 are lit and 0 and 7 to 10
    // are dark.
    for (RatingDot* dot : strip.dots())
      EXPECT_EQ(dot->isLit(), dot->value() == 0 ? c.ratedAfter == 0 : dot->value() <= c.ratedAfter)
          << dot->value();
  }
  EXPECT_EQ(strip.dots()[0]->toolTip(), "Clear rating");
  EXPECT_EQ(strip.dots()[4]->toolTip(), "Rate 4");
}

TEST_F(ToolbarControlsTest, DotsRateEveryMultiSelectedPhoto) {
  const QStringList files = openShots({"a.dng", "b.dng", "c.dng"});
  browser().selectFile(0);
  browser().toggleMultiSelect(2);
  EXPECT_EQ(strip.toolTip(), "Click to rate 2 selected photos (or use 1-9, Shift+1, 0)");
  QTest::mouseClick(strip.dots()[4], Qt::LeftButton);
  // Comparing the whole hash also shows that the unselected b.dng got no entry.
  EXPECT_EQ(ratings().state().ratings, (QHash<QString, int>{{files[0], 4}, {files[2], 4}}));
}

}  // namespace
}  // namespace brumelin::app
