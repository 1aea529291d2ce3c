// The paths the program is started with, as a desktop's "Open with" hands
// them over: the browser opens the right folder and the photo that should be
// on screen is selected there and opened.
#include <QDir>
#include <QRegularExpression>

#include "widgets/screens/home_screen_fixture.h"

namespace brumelin::app {
namespace {

struct StartCase {
  const char* name;
  QStringList given;     // relative to the test's folder
  const char* folder;    // the browser's folder afterwards; null: none
  const char* selected;  // selected and open afterwards; null: nothing
};

void PrintTo(const StartCase& start, std::ostream* out) { *out << start.name; }

std::string caseName(const ::testing::TestParamInfo<StartCase>& row) {
  QString name = QString::fromLatin1(row.param.name);
  name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("_"));
  return name.toStdString();
}

class HomeScreenStartTest : public testing::HomeScreenFixture,
                            public ::testing::WithParamInterface<StartCase> {
 protected:
  QString at(const char* relative) { return QDir::cleanPath(dir.filePath(relative)); }
};

TEST_P(HomeScreenStartTest, OpensTheFolderWithTheFirstGivenPhotoSelected) {
  testing::copySample(kNikon, at("trip/a.jpg"));
  testing::copySample(kSony, at("trip/b.jpg"));
  testing::copySample(kOlympus, at("home/c.jpg"));
  QStringList given;
  for (const QString& path : GetParam().given) given << dir.filePath(path);

  screen->openGivenPaths(given);
  const StartCase& start = GetParam();
  if (!start.folder) {
    EXPECT_FALSE(browser().state().directoryPath);
    EXPECT_FALSE(browser().state().isScanning);
    return;
  }
  ASSERT_TRUE(eventually([&] {
    return browser().state().directoryPath == at(start.folder) && !browser().state().isScanning;
  }));
  if (!start.selected) {
    EXPECT_FALSE(browser().state().selectedFilePath());
    EXPECT_FALSE(image().state().filePath);
    return;
  }
  waitForOpen(at(start.selected));
  EXPECT_EQ(browser().state().selectedFilePath(), at(start.selected));
}

INSTANTIATE_TEST_SUITE_P(
    GivenPaths, HomeScreenStartTest,
    ::testing::Values(
        StartCase{"a folder", {"trip"}, "trip", nullptr},
        StartCase{"a folder spelt with a trailing slash", {"trip/"}, "trip", nullptr},
        StartCase{"one photo", {"trip/b.jpg"}, "trip", "trip/b.jpg"},
        StartCase{"several photos: the first", {"trip/b.jpg", "trip/a.jpg"}, "trip", "trip/b.jpg"},
        StartCase{"photos of two folders: the first one's",
                  {"home/c.jpg", "trip/a.jpg"},
                  "home",
                  "home/c.jpg"},
        StartCase{"a missing path is passed over", {"trip/gone.jpg", "home"}, "home", nullptr},
        StartCase{"nothing that exists", {"gone"}, nullptr, nullptr}),
    caseName);

// The user opens another folder before the given one is listed: the given
// photo must not be selected there, nor opened over the user's choice.
using HomeScreenGivenPathsTest = testing::HomeScreenFixture;

TEST_F(HomeScreenGivenPathsTest, AFolderOpenedMeanwhileDropsTheGivenPhoto) {
  const QString given = testing::copySample(kNikon, dir.filePath("trip/a.jpg"));
  copy(kSony, QStringLiteral("b.jpg"));
  screen->openGivenPaths({given});
  browser().openDirectory(shots());
  ASSERT_TRUE(eventually(
      [&] { return browser().state().directoryPath == shots() && !browser().state().isScanning; }));
  // The given folder's listing never arrives: the later folder owns the list.
  EXPECT_FALSE(browser().state().selectedFilePath());
  EXPECT_FALSE(screen->isOpeningPhoto());
  EXPECT_FALSE(image().state().filePath);
}

}  // namespace
}  // namespace brumelin::app
