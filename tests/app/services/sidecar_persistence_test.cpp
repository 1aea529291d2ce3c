// The holders with sidecars as the container wires them, over a temporary
// folder of copied photos: edits and ratings outlive the holders (a restart),
// other tools' ratings come in with the folder, deleted photos take their
// sidecars, and sidecars that cannot be used lose nothing.
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>
#include <tuple>

#include "providers/edit_provider.h"
#include "providers/file_browser_provider.h"
#include "providers/rating_provider.h"
#include "qt_test_support.h"
#include "sample_photos.h"
#include "services/sidecar_store.h"
#include "temporary_data_home.h"
#include "xmp_sidecar_support.h"

namespace brumelin::app {
namespace {

using testing::waitFor;
using testing::waitUntil;

const QString kJpeg = testing::kSamplePhotos + "/jpeg/orientation/landscape_orient1.jpg";

// One run of the program: the container's holders on the folder, with the
// settings store in the test's folder.
class ProgramRun {
 public:
  ProgramRun(const QString& folder, const QString& settings)
      : folder_(folder), settings_(settings), sidecars_(installSidecarStore(container_)) {
    container_.overrideWith(fileBrowserProvider,
                            std::make_unique<FileBrowserNotifier>(settingsAt(settings)));
    auto ratings = std::make_unique<RatingNotifier>(settingsAt(settings), sidecars());
    ratings->followFolder(browser());
    browser().followRatings(*ratings);
    container_.overrideWith(ratingProvider, std::move(ratings));
  }
  ~ProgramRun() { quit(); }

  void openFolder() {
    browser().openDirectory(folder_);
    ASSERT_TRUE(waitUntil(&browser(), &StateHolder::changed,
                          [&] { return !browser().state().isScanning; }));
  }
  void waitForRating(const QString& photo, int rating) {
    EXPECT_TRUE(waitUntil(&ratings(), &StateHolder::changed, [&] {
      return ratings().state().isLoaded && ratings().state().ratings.value(photo) == rating;
    }));
  }
  // As on closing the window: the holders go, the sidecar store writes what
  // waits, and the settings store's writes land.
  void quit() {
    container_.dispose();
    // A later write on the same store lands after the earlier ones.
    testing::waitFor(testing::resultOf(safePrefs(settings_))->remove(QStringLiteral("test.none")));
  }

  SidecarStore& sidecars() { return sidecars_; }
  EditNotifier& edit() { return container_.read(editProvider); }
  RatingNotifier& ratings() { return container_.read(ratingProvider); }
  FileBrowserNotifier& browser() { return container_.read(fileBrowserProvider); }

 private:
  QString folder_;
  QString settings_;
  ProviderContainer container_;
  SidecarStore& sidecars_;
};

class SidecarPersistenceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"})
      photos.append(testing::copySample(kJpeg, dir.filePath(QStringLiteral("shots/") + name)));
  }
  QString shots() const { return dir.filePath("shots"); }
  QString settings() const { return dir.filePath("settings.json"); }

  QTemporaryDir dir;
  QStringList photos;
};

TEST_F(SidecarPersistenceTest, EditsAndRatingsAreThereAfterARestart) {
  const EditParams developed =
      EditParams{}.copyWith({.exposure = 0.8, .flipV = true, .crop = CropRect{0.1, 0.1, 0.9, 0.8}});
  const EditParams pasted = EditParams{}.copyWith({.contrast = -20});
  {
    ProgramRun first(shots(), settings());
    first.openFolder();
    first.edit().loadSettingsForFile(photos[0]);
    first.edit().apply(developed);
    first.edit().loadSettingsForFile(photos[1]);  // leaving a saves it
    first.edit().apply(pasted);
    first.edit().copySettings();
    first.edit().pasteSettingsToFiles({photos[2]});
    first.ratings().setRatingForPaths({photos[0], photos[2]}, 7);
    // b is still open when the program quits.
  }
  // Another tool sees the stars.
  EXPECT_EQ(testing::exiftoolTags(sidecarPathFor(photos[0])).value("Rating").toInt(), 4);

  // The settings store is gone: only the sidecars remember.
  QFile::remove(settings());
  ProgramRun second(shots(), settings());
  second.openFolder();
  second.waitForRating(photos[0], 7);
  second.waitForRating(photos[2], 7);
  EXPECT_FALSE(second.ratings().state().ratings.contains(photos[1]));
  // An export or an edited thumbnail asks before the photo is ever opened.
  EXPECT_EQ(second.edit().paramsForFile(photos[2]), pasted);
  EXPECT_EQ(second.edit().cachedParamsFor(photos[0]), developed);
  const EditParams expected[] = {developed, pasted, pasted};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    second.edit().loadSettingsForFile(photos[i]);
    EXPECT_EQ(second.edit().state().params, expected[i]);
    EXPECT_FALSE(second.edit().state().canUndo());  // no history step for the loaded settings
  }
}

TEST_F(SidecarPersistenceTest, OtherToolsRatingsComeInWithTheFolderAndOurChangesGoBack) {
  testing::exiftool({"-XMP-xmp:Rating=3", sidecarPathFor(photos[0])});
  testing::exiftool({"-XMP-xmp:Rating=5", dir.filePath("shots/b.xmp")});  // the other naming
  const QByteArray otherNaming = testing::readFile(dir.filePath("shots/b.xmp"));
  ProgramRun run(shots(), settings());
  run.openFolder();
  run.waitForRating(photos[0], 6);
  run.waitForRating(photos[1], 10);

  run.ratings().setRatingForPaths({photos[1]}, 3);
  run.ratings().setRatingForPaths({photos[1]}, 4);
  // Taps close together make one write: the first one to land says 4.
  QSignalSpy written(&run.sidecars(), &SidecarStore::written);
  ASSERT_TRUE(written.wait());
  EXPECT_EQ(readSidecar(photos[1]).rating, 4);
  EXPECT_EQ(testing::readFile(dir.filePath("shots/b.xmp")), otherNaming);
}

// The sidecars of the whole folder are read, not only of the photos listed:
// under a filter, the photos a sidecar rates are what gets listed.
TEST_F(SidecarPersistenceTest, SidecarRatingsDecideWhatTheRatingFilterLists) {
  testing::exiftool({"-XMP-xmp:Rating=3", sidecarPathFor(photos[1])});
  ProgramRun run(shots(), settings());
  run.browser().setRatingFilter(RatingFilter::rated5);
  run.openFolder();
  EXPECT_TRUE(waitUntil(&run.browser(), &StateHolder::changed,
                        [&] { return run.browser().state().files == QStringList{photos[1]}; }));
}

TEST_F(SidecarPersistenceTest, ResetToNeutralKeepsTheSidecarWithoutOurSettings) {
  ProgramRun run(shots(), settings());
  run.edit().loadSettingsForFile(photos[0]);
  run.edit().updateExposure(1.0);
  run.ratings().setRatingForPaths({photos[0]}, 5);
  run.edit().loadSettingsForFile(photos[1]);
  run.sidecars().finish();
  ASSERT_TRUE(readSidecar(photos[0]).hasSettings);

  run.edit().loadSettingsForFile(photos[0]);
  run.edit().resetAll();
  run.edit().loadSettingsForFile(photos[1]);
  run.sidecars().finish();
  const SidecarContents contents = readSidecar(photos[0]);
  EXPECT_EQ(contents.condition, SidecarCondition::readable);
  EXPECT_FALSE(contents.hasSettings);
  EXPECT_EQ(contents.rating, 5);
}

// Into the desktop's trash, both of them, each with its record of where it
// came from; the other photo keeps its sidecar.
TEST_F(SidecarPersistenceTest, ADeletedPhotoTakesItsSidecarToTheTrash) {
  testing::TemporaryDataHome dataHome;
  ProgramRun run(shots(), settings());
  run.openFolder();
  run.ratings().setRatingForPaths({photos[0], photos[1]}, 6);
  run.sidecars().finish();
  const QString sidecar = sidecarPathFor(photos[0]);
  ASSERT_TRUE(QFile::exists(sidecar));
  EXPECT_EQ(testing::resultOf(run.browser().deleteFiles({photos[0]})), 1);
  EXPECT_FALSE(QFile::exists(photos[0]));
  EXPECT_FALSE(QFile::exists(sidecar));
  EXPECT_TRUE(QFile::exists(sidecarPathFor(photos[1])));
  for (const QString& gone : {photos[0], sidecar}) {
    const QString name = QFileInfo(gone).fileName();
    EXPECT_TRUE(QFile::exists(dataHome.trashed(name))) << name.toStdString();
    QFile info(dataHome.trashInfo(name));
    ASSERT_TRUE(info.open(QIODevice::ReadOnly)) << name.toStdString();
    EXPECT_TRUE(info.readAll().contains("Path=" + QUrl::toPercentEncoding(gone, "/")))
        << name.toStdString();
  }
}

TEST_F(SidecarPersistenceTest, SidecarsWeCannotOwnAreToldOnceAndNeverWritten) {
  // What is on disk, what the photo opens with, and the start of what is told.
  const std::tuple<QByteArray, EditParams, QString> cases[] = {
      {"<x:xmpmeta><rdf:RDF><broken", EditParams{},
       SidecarStore::damagedText(photos[0], "").section(" (", 0, 0)},
      {testing::sidecarText("<brumelin:FormatVersion>7</"
                            "brumelin:FormatVersion><brumelin:exposure>1.5</brumelin:exposure>"),
       EditParams{}.copyWith({.exposure = 1.5}), SidecarStore::newerText(photos[0])},
  };
  for (const auto& [text, opensWith, told] : cases) {
    SCOPED_TRACE(told.toStdString());
    testing::writeFile(sidecarPathFor(photos[0]), text);
    ProgramRun run(shots(), settings());
    QSignalSpy problems(&run.sidecars(), &SidecarStore::problem);
    run.edit().loadSettingsForFile(photos[0]);
    EXPECT_EQ(run.edit().state().params, opensWith);
    run.edit().updateContrast(40);
    run.ratings().setRatingForPaths({photos[0]}, 9);
    run.edit().loadSettingsForFile(photos[1]);
    run.edit().loadSettingsForFile(photos[0]);
    run.sidecars().finish();
    EXPECT_EQ(run.edit().state().params.contrast, 40);  // kept while the program runs
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems[0][0].toString().startsWith(told))
        << problems[0][0].toString().toStdString();
    EXPECT_EQ(testing::readFile(sidecarPathFor(photos[0])), text);
  }
}

TEST_F(SidecarPersistenceTest, AReadOnlyFolderKeepsEditsInMemoryAndSaysSoOnce) {
  ProgramRun run(shots(), settings());
  QSignalSpy problems(&run.sidecars(), &SidecarStore::problem);
  testing::makeReadOnly(shots());
  run.edit().loadSettingsForFile(photos[0]);
  run.edit().updateExposure(0.6);
  run.edit().loadSettingsForFile(photos[1]);
  run.edit().updateContrast(15);
  run.edit().loadSettingsForFile(photos[0]);
  run.sidecars().finish();
  ASSERT_TRUE(
      waitUntil(&run.sidecars(), &SidecarStore::problem, [&] { return problems.size() > 0; }));
  testing::makeWritable(shots());
  EXPECT_EQ(run.edit().state().params.exposure, 0.6);
  EXPECT_EQ(run.edit().paramsForFile(photos[1]).contrast, 15);
  EXPECT_FALSE(QFile::exists(sidecarPathFor(photos[0])));
  ASSERT_EQ(problems.size(), 1);
  EXPECT_EQ(problems[0][0].toString(), SidecarStore::readOnlyText(shots()));
}

}  // namespace
}  // namespace brumelin::app
