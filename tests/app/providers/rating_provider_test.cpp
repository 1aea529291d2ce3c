/*
 * Checks how a RatingNotifier loads, filters, changes and keeps photo ratings, which lie as JSON
 * text under one key of a settings file. Loading is asynchronous, so the tests wait for isLoaded
 * before they judge what was stored. To see what really reached the file, a second notifier reads
 * it anew once earlier writes have landed. Each test works in a temporary folder of its own.
 */
#include "providers/rating_provider.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "qt_test_support.h"

namespace brumelin::app {
namespace {

using testing::resultOf;
using testing::waitUntil;
using testing::writeFile;

class RatingNotifierTest : public ::testing::Test {
 protected:
  QString path() const { return folder_.filePath("settings.json"); }
  // Reads the file anew rather than sharing the open store.
  SettingsOpener fromFile() const {
    // The closure holds its own copy of the path and opens the store only when it is called.
    return [path = path()] { return SettingsStore::open(path); };
  }
  static void waitLoaded(RatingNotifier& notifier) {
    // ASSERT macros need a void function, and a failure here returns from this helper only; the
    // calling test goes on.
    ASSERT_TRUE(
        waitUntil(&notifier, &StateHolder::changed, [&] { return notifier.state().isLoaded; }));
  }
  // What a new run reads from the file once the writes so far have landed.
  QHash<QString, int> ratingsAfterRestart() const {
    // A later write on the same store lands after the ratings did.
    EXPECT_TRUE(resultOf(resultOf(safePrefs(path()))->setString("brumelin_last_folder", "/p")));
    RatingNotifier restarted(fromFile());
    waitLoaded(restarted);
    return restarted.state().ratings;
  }
  // The ratings are a string inside the settings object, not a nested object. Even broken rating
  // text therefore leaves the settings file itself valid JSON.
  void storeRatings(const QString& text) const {
    writeFile(path(), QJsonDocument(QJsonObject{{RatingNotifier::storeKey, text}}).toJson());
  }

  QTemporaryDir folder_;
};

TEST_F(RatingNotifierTest, KeepsOnlyWholeRatingsFromOneToTen) {
  struct Case {
    std::optional<QString> stored;
    QHash<QString, int> expected;
  };
  // In the first row 0 and 11 are off the scale, 2.5 is not whole and "4" is a string, so only the
  // 7 stays. The second row keeps both ends of the scale, 1 and 10. The last three hold an array,
  // cut-off JSON and no ratings at all; each must still finish loading, with nothing in it.
  const Case cases[] = {
      {R"({"/p/a.arw": 0, "/p/b.arw": 11, "/p/c.arw": 2.5, "/p/d.arw": "4", "/p/e.arw": 7})",
       {{"/p/e.arw", 7}}},
      {R"({"/p/a.arw": 1, "/p/b.arw": 10, "/p/c.arw": null, "/p/d.arw": [3]})",
       {{"/p/a.arw", 1}, {"/p/b.arw", 10}}},
      {R"([1, 2, 3])", {}},
      {R"({"/p/a.arw": 3)", {}},
      {std::nullopt, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored.value_or("<absent>").toStdString());
    if (c.stored)
      storeRatings(*c.stored);
    else
      writeFile(path(), "{}");
    RatingNotifier notifier(fromFile());
    waitLoaded(notifier);
    EXPECT_EQ(notifier.state().ratings, c.expected);
  }
}

TEST_F(RatingNotifierTest, RatingsSurviveARestart) {
  {
    RatingNotifier notifier(settingsAt(path()));
    waitLoaded(notifier);
    notifier.setRatingForPaths({"/p/a.arw", "/p/b.jpg", "/p/c.png"}, 4);
    // A rating of 0 removes the entry, while 10 replaces the 4 given above, so only a and c are
    // left.
    notifier.setRatingForPaths({"/p/b.jpg"}, 0);
    notifier.setRatingForPaths({"/p/c.png"}, 10);
    EXPECT_EQ(notifier.state().ratings, (QHash<QString, int>{{"/p/a.arw", 4}, {"/p/c.png", 10}}));
  }
  EXPECT_EQ(ratingsAfterRestart(), (QHash<QString, int>{{"/p/a.arw", 4}, {"/p/c.png", 10}}));
}

TEST_F(RatingNotifierTest, RatingsOutsideTheScaleChangeNothing) {
  RatingNotifier notifier(settingsAt(path()));
  waitLoaded(notifier);
  notifier.setRatingForPaths({"/p/a.arw"}, 6);
  int changes = 0;
  // Connected after the valid 6 was set, so only the two refused calls could raise the count.
  QObject::connect(&notifier, &StateHolder::changed, [&] { ++changes; });
  notifier.setRatingForPaths({"/p/a.arw"}, 11);
  notifier.setRatingForPaths({"/p/a.arw"}, -1);
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(notifier.state().ratings.value("/p/a.arw"), 6);
}

TEST_F(RatingNotifierTest, RatingsGivenWhileLoadingAreKeptWithTheStoredOnes) {
  storeRatings(R"({"/p/a.arw": 2, "/p/b.arw": 5})");
  {
    RatingNotifier notifier(settingsAt(path()));
    EXPECT_FALSE(notifier.state().isLoaded);
    // These changes come before the stored a = 2 and b = 5 are in. Both must win over the file: c
    // is added and the removal of b is remembered, which leaves a = 2 and c = 9.
    notifier.setRatingForPaths({"/p/c.arw"}, 9);
    notifier.setRatingForPaths({"/p/b.arw"}, 0);
    waitLoaded(notifier);
    EXPECT_EQ(notifier.state().ratings, (QHash<QString, int>{{"/p/a.arw", 2}, {"/p/c.arw", 9}}));
  }
  EXPECT_EQ(ratingsAfterRestart(), (QHash<QString, int>{{"/p/a.arw", 2}, {"/p/c.arw", 9}}));
}

TEST_F(RatingNotifierTest, AStoreThatCannotOpenLeavesRatingsInMemory) {
  // A folder in the place of the settings file makes opening it fail. The notifier must still
  // report isLoaded, or the wait below would run into its time limit.
  ASSERT_TRUE(QDir().mkpath(path()));
  RatingNotifier notifier(settingsAt(path()));
  waitLoaded(notifier);
  EXPECT_TRUE(notifier.state().ratings.isEmpty());
  notifier.setRatingForPaths({"/p/a.arw"}, 3);
  EXPECT_EQ(notifier.state().ratings.value("/p/a.arw"), 3);
  EXPECT_TRUE(QFileInfo(path()).isDir());
}

}  // namespace
}  // namespace brumelin::app
