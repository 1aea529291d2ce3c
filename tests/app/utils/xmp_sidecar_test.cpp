/*
 * Tests reading and writing the XMP file that holds a photo's edits and rating. Most tests write
 * through writeSidecar, then look at the outcome through readSidecar, the raw bytes or exiftool,
 * which plays the other program sharing the file. Together they hold the code to three promises:
 * our values come back exactly, what other tools wrote survives, and a file we cannot fully handle
 * is left byte for byte as it was. A write that leaves out the rating keeps the stored one, and
 * several tests rely on that.
 */
#include "utils/xmp_sidecar.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include "models/develop_settings_table.h"
#include "qt_test_support.h"
#include "xmp_sidecar_support.h"

namespace brumelin::app {
namespace {

using testing::exiftool;
using testing::exiftoolTags;

// Gives each test its own folder with one photo in it, removed along with the fixture. The sidecar
// does not exist until a test makes it.
class XmpSidecarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    photo = dir.filePath("DSC0001.ARW");
    testing::writeFile(photo, "not looked at");
  }
  // Returns an empty array when the file cannot be opened, so a missing sidecar and an empty one
  // look alike here.
  QByteArray sidecarBytes() const {
    QFile file(sidecarPathFor(photo));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  QTemporaryDir dir;
  QString photo;
};

// One case per row of the settings list, each set away from its default,
// plus the compound settings the list does not hold.
std::vector<std::pair<std::string, EditParams>> everySetting() {
  std::vector<std::pair<std::string, EditParams>> cases;
  // Grows with each row (0.125, then about 0.458, then about 0.792), so two settings with equal
  // defaults still get different values and would not pass if swapped in the file.
  double offset = 0.125;
  for (const DevelopSetting& setting : developSettings()) {
    cases.emplace_back(std::string(setting.name),
                       setting.with({}, setting.defaultValue() + offset));
    offset += 1.0 / 3.0;  // values with long decimal expansions
  }
  // The end points are moved off 0 and 1 as well, so a writer that assumes fixed corners would
  // fail.
  const CurveChannel bent({{0, 0.02}, {0.25, 0.2}, {0.7, 0.81}, {1, 0.97}});
  // One case per channel with only that channel bent, so a curve stored under the wrong channel
  // shows.
  for (ToneChannel channel : kToneChannels)
    cases.emplace_back("tone curve", EditParams{}.copyWith(
                                         {.toneCurve = CurvePoints{}.withChannel(channel, bent)}));
  cases.emplace_back("crop", EditParams{}.copyWith({.crop = CropRect{0.1, 0.05, 0.9, 0.7}}));
  cases.emplace_back("flipH", EditParams{}.copyWith({.flipH = true}));
  cases.emplace_back("flipV", EditParams{}.copyWith({.flipV = true}));
  cases.emplace_back("lens profile", EditParams{}.copyWith({.lensProfile = true}));
  cases.emplace_back(
      "chosen lens",
      EditParams{}.copyWith({.lensProfileLens = QString("Olympus M.Zuiko Digital 17mm f/1.8")}));
  EditParams all;
  // Gathers the table settings of the single cases into one set. Only values away from their
  // default are copied, otherwise each later case would put the earlier ones back to default.
  for (const auto& [name, params] : cases) {
    for (const DevelopSetting& setting : developSettings())
      if (setting.get(params) != setting.defaultValue()) setting.set(all, setting.get(params));
  }
  // The compound settings are not in the table, so the loop above cannot carry them over. One
  // curve stays straight to cover a mix of bent and untouched channels.
  all = all.copyWith({.flipH = true,
                      .flipV = true,
                      .toneCurve = CurvePoints{bent, bent, CurveChannel::identity(), bent},
                      .crop = CropRect{0.1, 0.05, 0.9, 0.7},
                      .lensProfile = true,
                      .lensProfileLens = QString("Olympus M.Zuiko Digital 17mm f/1.8")});
  cases.emplace_back("all at once", all);
  return cases;
}

TEST_F(XmpSidecarTest, EverySettingReadsBackAsWritten) {
  for (const auto& [name, params] : everySetting()) {
    SCOPED_TRACE(name);
    // Each case must start without a sidecar, or it would only update the one before. remove()
    // also returns false when there is no file, as in the first round, hence the second half.
    ASSERT_TRUE(QFile::remove(sidecarPathFor(photo)) || !QFile::exists(sidecarPathFor(photo)));
    ASSERT_EQ(writeSidecar(photo, {.params = params}).result, SidecarWriteResult::written);
    const SidecarContents read = readSidecar(photo);
    EXPECT_EQ(read.condition, SidecarCondition::readable);
    EXPECT_TRUE(read.hasSettings);
    EXPECT_EQ(read.params, params) << read.params.toString();
  }
}

// Default settings with a rating of 0 count as nothing to store, so no file appears. Once there is
// a file, writing equal values must report unchanged and leave every byte alone.
TEST_F(XmpSidecarTest, NothingToSayMakesNoFileAndSameValuesLeaveTheBytes) {
  EXPECT_EQ(writeSidecar(photo, {.params = EditParams{}, .rating = 0}).result,
            SidecarWriteResult::unchanged);
  EXPECT_FALSE(QFile::exists(sidecarPathFor(photo)));
  const EditParams edited = EditParams{}.copyWith({.exposure = 0.7});
  ASSERT_EQ(writeSidecar(photo, {.params = edited, .rating = 4}).result,
            SidecarWriteResult::written);
  const QByteArray before = sidecarBytes();
  EXPECT_EQ(writeSidecar(photo, {.params = edited, .rating = 4}).result,
            SidecarWriteResult::unchanged);
  EXPECT_EQ(sidecarBytes(), before);
}

TEST_F(XmpSidecarTest, RatingsMapToStarsAndBack) {
  struct Case {
    int rating;
    int stars;
  };
  // Ten rating steps go into five stars, with halves rounded up: 3 becomes 2 stars and 9 becomes
  // 5. Stars alone could not tell 9 from 10, so reading back the exact value shows that it is
  // stored as well.
  const Case written[] = {{1, 1}, {2, 1}, {3, 2}, {6, 3}, {9, 5}, {10, 5}};
  for (const Case& c : written) {
    SCOPED_TRACE(c.rating);
    ASSERT_EQ(writeSidecar(photo, {.rating = c.rating}).result, SidecarWriteResult::written);
    // Another tool sees the stars, and we read our exact value back.
    EXPECT_EQ(exiftoolTags(sidecarPathFor(photo)).value("Rating").toInt(), c.stars);
    EXPECT_EQ(readSidecar(photo).rating, c.rating);
  }
  struct StarsCase {
    const char* stars;
    int rating;
  };
  // Stars without a rating of ours count double, so 3 stars read as 6. The -1 that XMP uses for
  // rejected reads as unrated.
  const StarsCase read[] = {{"-1", 0}, {"0", 0}, {"1", 2}, {"3", 6}, {"5", 10}};
  for (const StarsCase& c : read) {
    SCOPED_TRACE(c.stars);
    // Starts from a fresh file, because the loop above left one that also holds our exact rating.
    QFile::remove(sidecarPathFor(photo));
    exiftool({QStringLiteral("-XMP-xmp:Rating=") + c.stars, sidecarPathFor(photo)});
    EXPECT_EQ(readSidecar(photo).rating, c.rating);
  }
}

// A rating of 7 is written as 4 stars. When the file then says 2 stars, the stored 7 no longer
// fits them, so the stars decide and give 4.
TEST_F(XmpSidecarTest, StarsChangedByAnotherToolWinOverOurRating) {
  ASSERT_EQ(writeSidecar(photo, {.rating = 7}).result, SidecarWriteResult::written);
  exiftool({"-XMP-xmp:Rating=2", sidecarPathFor(photo)});
  EXPECT_EQ(readSidecar(photo).rating, 4);
}

// A sidecar named after the photo without its own extension is only a source for the rating: its 4
// stars read as 8, yet our sidecar still counts as absent. Our write goes to a separate file,
// which takes over from then on.
TEST_F(XmpSidecarTest, TheOtherNamingGivesItsRatingAndIsNeverWritten) {
  const QString shared = dir.filePath("DSC0001.xmp");
  exiftool({"-XMP-xmp:Rating=4", "-XMP-dc:Title=Pier", shared});
  const QByteArray sharedBytes = testing::readFile(shared);
  const SidecarContents read = readSidecar(photo);
  EXPECT_EQ(read.condition, SidecarCondition::absent);
  EXPECT_EQ(read.rating, 8);
  ASSERT_EQ(
      writeSidecar(photo, {.params = EditParams{}.copyWith({.contrast = 12}), .rating = 3}).result,
      SidecarWriteResult::written);
  EXPECT_EQ(testing::readFile(shared), sharedBytes);
  EXPECT_EQ(readSidecar(photo).rating, 3);  // ours, once it exists
}

TEST_F(XmpSidecarTest, OtherToolsPropertiesSurviveOurWrites) {
  const QString sidecar = sidecarPathFor(photo);
  exiftool({"-XMP-dc:Title=Harbour at dusk", "-XMP-dc:Subject=boat", "-XMP-dc:Subject=sea",
            "-XMP-crs:Exposure2012=+0.5", "-XMP-crs:Contrast2012=-12", "-XMP-xmp:Label=Red",
            "-XMP-xmpMM:HistoryAction=saved", "-XMP-xmpMM:HistorySoftwareAgent=Other Tool 3.1",
            "-XMP-xmpMM:HistoryWhen=2024:05:01 10:00:00", sidecar});
  testing::addUnknownNamespace(sidecar);
  // Taken after all foreign properties are in place and before our first write. Rating is left out
  // because our writes set it, and it is checked separately below.
  QJsonObject foreign = exiftoolTags(sidecar);
  foreign.remove("Rating");

  const EditParams edited = EditParams{}.copyWith({.exposure = -0.3, .flipH = true});
  ASSERT_EQ(writeSidecar(photo, {.params = edited, .rating = 8}).result,
            SidecarWriteResult::written);
  // The first write adds our settings and this one takes them out again, so both adding and
  // removing are tried against the foreign properties. No rating is given, so the 8 has to stay.
  ASSERT_EQ(writeSidecar(photo, {.params = EditParams{}}).result, SidecarWriteResult::written);

  QJsonObject after = exiftoolTags(sidecar);
  EXPECT_EQ(after.take("Rating").toInt(), 4);
  // Keys that our writes brought in are dropped from the comparison. A foreign key that was lost
  // or changed still makes the two objects differ. keys() returns a copy, so removing while
  // looping is fine.
  for (const QString& key : after.keys())
    if (!foreign.contains(key)) after.remove(key);  // ours
  EXPECT_EQ(after, foreign);
  EXPECT_EQ(readSidecar(photo).rating, 8);
}

TEST_F(XmpSidecarTest, NeutralSettingsRemoveOursAndKeepTheRest) {
  const EditParams edited =
      EditParams{}.copyWith({.exposure = 1.0, .crop = CropRect{0, 0, 0.5, 0.5}});
  ASSERT_EQ(writeSidecar(photo, {.params = edited, .rating = 5}).result,
            SidecarWriteResult::written);
  ASSERT_EQ(writeSidecar(photo, {.params = EditParams{}}).result, SidecarWriteResult::written);
  const SidecarContents read = readSidecar(photo);
  EXPECT_FALSE(read.hasSettings);
  EXPECT_EQ(read.params, EditParams{});
  EXPECT_EQ(read.rating, 5);
  // Shows that the property is really gone from the file and not stored with its default value.
  EXPECT_FALSE(sidecarBytes().contains("exposure"));
}

TEST_F(XmpSidecarTest, SidecarsWeCannotOwnAreReadForWhatWeKnowAndLeftAlone) {
  struct Case {
    const char* name;
    QByteArray text;
    SidecarCondition condition;
    EditParams params;
  };
  // Has a format number above the one we write, a setting we know and one we do not. The known one
  // must still be read.
  const QByteArray newer = testing::sidecarText(
      "<brumelin:FormatVersion>2</brumelin:FormatVersion>"
      "<brumelin:exposure>1.5</brumelin:exposure>"
      "<brumelin:lookFromTheFuture>strong</brumelin:lookFromTheFuture>");
  const Case cases[] = {
      {"not XML", "\x01\x02garbage<<<", SidecarCondition::damaged, {}},
      {"cut short", newer.left(newer.size() / 2), SidecarCondition::damaged, {}},
      {"newer format", newer, SidecarCondition::newer, EditParams{}.copyWith({.exposure = 1.5})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::writeFile(sidecarPathFor(photo), c.text);
    const SidecarContents read = readSidecar(photo);
    EXPECT_EQ(read.condition, c.condition);
    EXPECT_EQ(read.params, c.params);
    // A newer file is no problem to read, so only the damaged ones come with a message. Writing is
    // refused for both kinds, and then always with a reason.
    EXPECT_EQ(read.problem.isEmpty(), c.condition != SidecarCondition::damaged);
    const SidecarWriteOutcome outcome =
        writeSidecar(photo, {.params = EditParams{}.copyWith({.tint = 3}), .rating = 2});
    EXPECT_EQ(outcome.result, SidecarWriteResult::leftAlone);
    EXPECT_FALSE(outcome.problem.isEmpty());
    EXPECT_EQ(sidecarBytes(), c.text);
  }
}

TEST_F(XmpSidecarTest, AReadOnlyFolderFailsTheWriteAndKeepsWhatWasThere) {
  ASSERT_EQ(writeSidecar(photo, {.rating = 6}).result, SidecarWriteResult::written);
  const QByteArray before = sidecarBytes();
  testing::makeReadOnly(dir.path());
  const SidecarWriteOutcome outcome = writeSidecar(photo, {.rating = 2});
  // Undone straight after the write, since the folder could not be emptied and removed at the end
  // of the test while read-only.
  testing::makeWritable(dir.path());
  EXPECT_EQ(outcome.result, SidecarWriteResult::failed);
  EXPECT_FALSE(outcome.problem.isEmpty());
  EXPECT_EQ(sidecarBytes(), before);
  // The two are the photo and its sidecar.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);  // no temporary file left
}

}  // namespace
}  // namespace brumelin::app
