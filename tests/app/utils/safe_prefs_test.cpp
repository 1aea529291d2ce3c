/*
 * Exercises the settings store on real files: opening damaged, good and unreadable ones, sharing
 * one store per path, and saving changes in order. Results arrive through futures, which the tests
 * wait for, and what was saved is checked by parsing the JSON file itself. A message handler
 * collects log lines for the whole of each test, which lets a test count what an opening reported.
 */
#include "utils/safe_prefs.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QMutex>
#include <QStringList>
#include <QTemporaryDir>

#include "qt_test_support.h"

namespace brumelin::app {
namespace {

using testing::resultOf;
using testing::waitFor;
using testing::writeFile;

// Debug lines may come from a pool thread.
QMutex logMutex;
// Guarded by logMutex. It outlives each test, so a test that counts lines clears it first.
QStringList debugLines;
void recordMessage(QtMsgType, const QMessageLogContext&, const QString& message) {
  QMutexLocker lock(&logMutex);
  debugLines << message;
}

class SafePrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.isValid());
    previous_ = qInstallMessageHandler(recordMessage);
  }
  // Runs even if SetUp stopped early; previous_ is then null, which gives Qt its default handler
  // back.
  void TearDown() override { qInstallMessageHandler(previous_); }

  QString path(const QString& folder = ".") const {
    return folder_.filePath(folder + "/settings.json");
  }
  // Reads past the store, so it shows what reached the disk. Text that does not parse gives an
  // empty object.
  static QJsonObject fileContent(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QJsonDocument::fromJson(file.readAll()).object();
  }

  QTemporaryDir folder_;
  QtMessageHandler previous_ = nullptr;
};

const char* const kPersistedKeys[] = {"brumelin_last_folder", "brumelin.ratings.v1",
                                      "fullscreen.panel_x", "fullscreen.panel_y"};

TEST_F(SafePrefsTest, DamagedFilesAreDeletedAndTheStoreStillSaves) {
  // Besides broken JSON, a root that is no object and a value that is neither text nor number
  // count as damage. One such value costs the whole file: the good last folder beside the nested
  // value is lost too.
  const QByteArray damaged[] = {
      "\x89PNG garbage \x01\x02",
      "",
      "[1, 2, 3]",
      R"({"brumelin_last_folder": "/photos", "fullscreen.panel_x": {"nested": 1}})",
      R"({"fullscreen.panel_y": null})",
      R"({"brumelin.ratings.v1": "{}",)",
  };
  int index = 0;
  for (const QByteArray& content : damaged) {
    SCOPED_TRACE(content.constData());
    // A path of its own for each content, because a second opening of one path can return the
    // store already open.
    const QString file = path(QString::number(index++));
    writeFile(file, content);
    {
      // The lock ends with this block. Held any longer, it would block the handler, which takes
      // the same mutex, while the store opens.
      QMutexLocker lock(&logMutex);
      debugLines.clear();
    }

    std::shared_ptr<SettingsStore> store = resultOf(safePrefs(file));
    EXPECT_FALSE(QFile::exists(file));
    for (const char* key : kPersistedKeys) EXPECT_FALSE(store->contains(key)) << key;
    {
      QMutexLocker lock(&logMutex);
      ASSERT_EQ(debugLines.size(), 1);
      EXPECT_TRUE(debugLines.first().contains("corrupt")) << debugLines.first().toStdString();
    }

    EXPECT_TRUE(resultOf(store->setString("brumelin_last_folder", "/photos/day one")));
    EXPECT_EQ(fileContent(file).value("brumelin_last_folder").toString(), "/photos/day one");
  }
}

TEST_F(SafePrefsTest, ReadsTypedValuesAndKeepsAGoodFile) {
  writeFile(path(), R"({"brumelin_last_folder": "/photos", "fullscreen.panel_x": 31.5})");
  std::shared_ptr<SettingsStore> store = resultOf(safePrefs(path()));
  EXPECT_EQ(store->getString("brumelin_last_folder"), QString("/photos"));
  EXPECT_EQ(store->getDouble("fullscreen.panel_x"), 31.5);
  // The other type reads as absent.
  EXPECT_EQ(store->getDouble("brumelin_last_folder"), std::nullopt);
  EXPECT_EQ(store->getString("fullscreen.panel_x"), std::nullopt);
  EXPECT_EQ(store->getString("fullscreen.panel_y"), std::nullopt);
  EXPECT_TRUE(QFile::exists(path()));
}

TEST_F(SafePrefsTest, EveryOpenOfOnePathSharesOneStore) {
  std::shared_ptr<SettingsStore> first = resultOf(safePrefs(path()));
  std::shared_ptr<SettingsStore> second = resultOf(safePrefs(path()));
  EXPECT_EQ(first.get(), second.get());
}

TEST_F(SafePrefsTest, AnUnreadableFileReachesTheCallerAndStays) {
  ASSERT_TRUE(QDir().mkpath(path()));  // a folder where the file should be
  QFuture<std::shared_ptr<SettingsStore>> opening = safePrefs(path());
  // Waited for by hand, because result() rethrows the stored exception and the test has to catch
  // it.
  ASSERT_TRUE(waitFor(opening));
  try {
    opening.result();
    ADD_FAILURE() << "opened a folder as the settings file";
  } catch (const SettingsStoreError& error) {
    EXPECT_EQ(error.kind(), SettingsStoreError::Kind::file);
  }
  EXPECT_TRUE(QFileInfo(path()).isDir());

  // The next call tries again.
  ASSERT_TRUE(QDir().rmdir(path()));
  // The failed opening must not be remembered for this path, or it would fail again here.
  EXPECT_FALSE(resultOf(safePrefs(path()))->contains("brumelin_last_folder"));
}

TEST_F(SafePrefsTest, WritesLandInTheOrderOfTheChanges) {
  std::shared_ptr<SettingsStore> store = resultOf(safePrefs(path()));
  QFuture<bool> last;
  for (int i = 0; i < 10; ++i) {
    store->setDouble("fullscreen.panel_x", i);
    last = store->setDouble("fullscreen.panel_y", -i);
  }
  store->setString("brumelin_last_folder", "/gone");
  // Only this last future is awaited. The file must then hold all earlier changes too, and a write
  // of /gone landing late would bring the key back.
  last = store->remove("brumelin_last_folder");
  // Read before any waiting: a change shows in the store at once, whether or not it is saved.
  EXPECT_EQ(store->getDouble("fullscreen.panel_x"), 9.0);  // memory first
  ASSERT_TRUE(resultOf(last));
  EXPECT_EQ(fileContent(path()),
            (QJsonObject{{"fullscreen.panel_x", 9}, {"fullscreen.panel_y", -9}}));

  // safePrefs would return the store still held here, with its values in memory, so the file is
  // opened directly.
  std::shared_ptr<SettingsStore> reopened = resultOf(SettingsStore::open(path()));
  EXPECT_EQ(reopened->getDouble("fullscreen.panel_y"), -9.0);
}

}  // namespace
}  // namespace brumelin::app
