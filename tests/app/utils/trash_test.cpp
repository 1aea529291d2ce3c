/*
 * Checks the trash helpers with real files: the availability check says beforehand whether a photo
 * can go to the trash, and discarding must remove the photo either way. A table of data homes is
 * worked through, each put into XDG_DATA_HOME before the helpers run. Where the photo ended up is
 * then compared with what the check promised. A second test covers a missing file and an empty
 * list.
 */
#include "utils/trash.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <functional>

#include "temporary_data_home.h"

namespace brumelin::app {
namespace {

// A failed stat gives 0, so two paths that cannot be read compare as the same device.
dev_t deviceOf(const QString& path) {
  struct stat info {};
  return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_dev : 0;
}

// Files on the home's filesystem go to the trash under the data home, where
// that trash can be had on the file's own filesystem; anywhere else they are
// deleted for good, and the check says so beforehand.
TEST(Trash, TheDataHomesTrashServesWhereItCanBeHadOnTheFilesFilesystem) {
  testing::TemporaryDataHome dataHome;
  QTemporaryDir photos;
  // The cases that expect the trash need the photo and the home on one filesystem; elsewhere their
  // expectation would not hold.
  if (QStorageInfo(photos.path()) != QStorageInfo(QDir::home()))
    GTEST_SKIP() << "the temporary folder is not on the home's filesystem";
  QTemporaryDir elsewhere(QStringLiteral("/dev/shm/brumelin-trash-XXXXXX"));
  const bool haveOtherFilesystem =
      elsewhere.isValid() && deviceOf(elsewhere.path()) != deviceOf(photos.path());

  struct Case {
    const char* name;
    // Runs up to three times per case, so it must give the same path each time and cope with
    // folders it has already made.
    std::function<QString()> makeDataHome;  // the XDG_DATA_HOME to use
    bool toTrash;
  };
  const QString home = dataHome.path();
  const Case cases[] = {
      {"an empty data home", [&] { return home + "/empty"; }, true},
      {"a data home still to be made", [&] { return home + "/not/yet/there"; }, true},
      {"a trash in use",
       [&] {
         QDir().mkpath(home + "/used/Trash/files");
         return home + "/used";
       },
       true},
      {"a file where the trash would be",
       [&] {
         QDir().mkpath(home + "/blocked");
         // A plain file called Trash means no Trash/files folder can be made below it, so the
         // photo has to be deleted instead.
         QFile(home + "/blocked/Trash").open(QIODevice::WriteOnly);
         return home + "/blocked";
       },
       false},
      {"a data home on another filesystem", [&] { return elsewhere.path(); }, false},
  };
  QDir().mkpath(home + "/empty");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.makeDataHome().startsWith("/dev/shm") && !haveOtherFilesystem) continue;
    qputenv("XDG_DATA_HOME", QFile::encodeName(c.makeDataHome()));
    // Named after the case, so a photo trashed in one round is not taken for that of another.
    const QString photo = photos.filePath(QStringLiteral("%1.jpg").arg(c.name));
    ASSERT_TRUE(QFile(photo).open(QIODevice::WriteOnly));

    EXPECT_EQ(trashAvailableFor(photo), c.toTrash);
    EXPECT_TRUE(discardFile(photo));
    EXPECT_FALSE(QFile::exists(photo));
    // The photo is gone in both outcomes; only its presence in Trash/files tells trashing from
    // deleting.
    EXPECT_EQ(QFile::exists(c.makeDataHome() + "/Trash/files/" + QFileInfo(photo).fileName()),
              c.toTrash);
  }
}

// A missing file is refused by both the check and the discard, while an empty list counts as
// available because nothing in it stands in the way.
TEST(Trash, AFileThatIsNotThereCannotGo) {
  testing::TemporaryDataHome dataHome;
  const QString missing = dataHome.path() + "/missing.jpg";
  EXPECT_FALSE(trashAvailableFor(missing));
  EXPECT_FALSE(discardFile(missing));
  EXPECT_TRUE(trashAvailableForAll({}));
}

}  // namespace
}  // namespace brumelin::app
