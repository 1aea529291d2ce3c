// Opening and binding the engine library: every one of the exports it binds is
// required, and the search order falls back to the build-output folders.
#include "ffi/engine_library.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "engine_test_support.h"

namespace brumelin::app {
namespace {

using testing::engineExportNames;
using testing::faultLibrary;
using ::testing::HasSubstr;

class MissingExport : public ::testing::TestWithParam<QString> {};

TEST_P(MissingExport, RefusesTheLibraryNamingTheLookupThatFailed) {
  const QString name = GetParam();
  try {
    EngineLibrary library(faultLibrary(QStringLiteral("fault_missing_") + name));
    // Reached only when the constructor did not throw.
    FAIL() << "a library without " << name.toStdString() << " was accepted";
  } catch (const LibraryError& e) {
    // The wording is the dynamic loader's own, so this also shows that its text reaches the
    // exception.
    EXPECT_THAT(e.what(), HasSubstr("undefined symbol: " + name.toStdString()));
  }
}

// One case for each name in the build's export list, with the export as the case's name, so a
// failure says which one was not required.
INSTANTIATE_TEST_SUITE_P(EveryExport, MissingExport,
                         ::testing::ValuesIn(engineExportNames().toVector()),
                         [](const auto& row) { return row.param.toStdString(); });

TEST(EngineLibrary, BindsEveryExportOfACompleteLibrary) {
  EngineLibrary library(faultLibrary("fault_engine"));
  EXPECT_STREQ(library.exports().version(), "fault");
  EXPECT_NE(library.exports().getExif, nullptr);
}

TEST(EngineLibrary, AFileThatIsNoLibraryFailsWithTheLoadersText) {
  QTemporaryDir dir;
  const QString path = dir.filePath("libbrumelin.so");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("not a library");
  // Closing writes out the buffered text, so the loader finds a file with content.
  file.close();
  EXPECT_THROW({ EngineLibrary library(path); }, LibraryError);
}

// The search runs relative to the current directory; each case lays out
// candidate files in a fresh one. "engine" is a loadable library, "junk" a
// file that exists but cannot be opened.
struct SearchCase {
  const char* name;
  std::vector<std::pair<const char*, const char*>> files;  // folder, content
  const char* expectedFolder;                              // null: nothing opens
};

class LibrarySearch : public ::testing::TestWithParam<SearchCase> {
 protected:
  void SetUp() override {
    // If the loader finds the plain name by itself, the candidate folders would not decide the
    // outcome, so the case is skipped.
    if (void* found = dlopen(kEngineLibraryName, RTLD_LAZY)) {
      dlclose(found);
      GTEST_SKIP() << "the plain name resolves in this process";
    }
    previous_ = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir_.path()));
  }
  void TearDown() override {
    // previous_ is still empty when SetUp skipped the case, and then there is nothing to go back
    // to. Otherwise the directory is left before dir_ removes it.
    if (!previous_.isEmpty()) QDir::setCurrent(previous_);
  }
  void place(const char* folder, const char* content) {
    ASSERT_TRUE(QDir(dir_.path()).mkpath(folder));
    const QString target = dir_.path() + '/' + folder + '/' + kEngineLibraryName;
    // Wrapped in QByteArray to compare the text; two plain char pointers would be compared by
    // address.
    if (QByteArray(content) == "engine") {
      ASSERT_TRUE(QFile::copy(faultLibrary("fault_engine"), target));
    } else {
      QFile junk(target);
      ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
      junk.write("junk");
    }
  }

  QTemporaryDir dir_;
  QString previous_;
};

TEST_P(LibrarySearch, OpensTheFirstCandidateThatLoads) {
  const SearchCase& c = GetParam();
  for (const auto& [folder, content] : c.files) place(folder, content);
  // With no loadable candidate the constructor has to throw.
  if (!c.expectedFolder) {
    try {
      EngineLibrary library;
      FAIL() << "a library was opened";
    } catch (const LibraryError& e) {
      // The plain name's failure is the one reported.
      EXPECT_THAT(e.what(), HasSubstr("libbrumelin.so: cannot open shared object file"));
    }
    return;
  }
  EngineLibrary library;
  // The expected path is the full one, though the search starts from the current directory.
  EXPECT_EQ(library.path(), dir_.path() + '/' + c.expectedFolder + "/libbrumelin.so");
}

// Together the cases fix the order, build/bin before bin, and show that a file that cannot be
// loaded does not end the search.
INSTANTIATE_TEST_SUITE_P(
    Candidates, LibrarySearch,
    ::testing::Values(
        SearchCase{"NoFile", {}, nullptr},
        SearchCase{"OnlyTheSecondFolder", {{"bin", "engine"}}, "bin"},
        SearchCase{"FirstFolderWins", {{"build/bin", "engine"}, {"bin", "engine"}}, "build/bin"},
        SearchCase{"UnloadableFirstIsSkipped", {{"build/bin", "junk"}, {"bin", "engine"}}, "bin"},
        SearchCase{"OnlyUnloadableFiles", {{"build/bin", "junk"}, {"bin", "junk"}}, nullptr},
        SearchCase{"OtherFoldersAreIgnored", {{"lib", "engine"}}, nullptr}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace brumelin::app
