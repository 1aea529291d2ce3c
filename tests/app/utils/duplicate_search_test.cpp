/*
 * Checks how near-identical photos are grouped by the number of bits in which their 64-bit hashes
 * differ. A Folder supplies made-up file names and hashes, so the distances are exact and no
 * picture is read. Most tests let run() ask for the hashes it needs; the last ones drive the
 * search step by step, reading its state between steps, and compare the outcome with the expected
 * groups.
 */
#include "utils/duplicate_search.h"

#include <gtest/gtest.h>

#include <map>

namespace brumelin::app {
namespace {

// Files named by their position; `hashes` gives the ones that hash.
struct Folder {
  QStringList files;
  std::map<QString, quint64> hashes;
  // Counts failed lookups too, so a file asked for twice shows up even if it has no hash.
  int hashCalls = 0;

  explicit Folder(int count) {
    for (int i = 0; i < count; ++i)
      files.append(QStringLiteral("f%1").arg(i, 2, 10, QLatin1Char('0')));
  }
  HashOf hashOf() {
    // Captures this: the function must not outlive the Folder it came from, and it sees hashes
    // changed after it was made.
    return [this](const QString& path) -> std::optional<quint64> {
      ++hashCalls;
      auto it = hashes.find(path);
      if (it == hashes.end()) return std::nullopt;
      return it->second;
    };
  }
};

// The n lowest bits set, so its distance from 0 is exactly n. n must stay below 64, since shifting
// by the full width is undefined.
constexpr quint64 bits(int n) { return (1ull << n) - 1; }

// Well-mixed values: any two differ in about 32 bits.
constexpr quint64 unrelated(quint64 i) {
  quint64 z = (i + 1) * 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

TEST(DuplicateSearch, OnlyTheNextTwentyFilesAreCompared) {
  for (const auto& [apart, grouped] :
       {std::pair{20, true}, std::pair{21, false}, std::pair{25, false}}) {
    SCOPED_TRACE(apart);
    Folder folder(30);
    // Unrelated hashes keep the other files out of any group, so the one copied hash alone
    // decides: file 20 is still compared with file 0, file 21 no longer.
    for (int i = 0; i < 30; ++i) folder.hashes[folder.files[i]] = unrelated(i);
    folder.hashes[folder.files[apart]] = folder.hashes[folder.files[0]];
    const auto groups = DuplicateSearch::run(folder.files, folder.hashOf());
    if (grouped)
      EXPECT_EQ(groups, QList<DuplicateGroup>({{folder.files[0], folder.files[apart]}}));
    else
      EXPECT_TRUE(groups.isEmpty());
  }
}

TEST(DuplicateSearch, DistanceLimitIsInclusive) {
  for (const auto& [distance, grouped] :
       {std::pair{0, true}, std::pair{10, true}, std::pair{11, false}}) {
    SCOPED_TRACE(distance);
    Folder folder(2);
    // With f00 at 0 the distance is the number of bits set in f01: 10 still groups without a limit
    // given, 11 does not.
    folder.hashes = {{"f00", 0}, {"f01", bits(distance)}};
    EXPECT_EQ(DuplicateSearch::run(folder.files, folder.hashOf()).size(), grouped ? 1 : 0);
  }
  EXPECT_EQ(hammingDistance(0, ~0ull), 64);
}

TEST(DuplicateSearch, SensitivitySetsTheMostBitsAPairMayDifferIn) {
  const struct {
    DuplicateSensitivity sensitivity;
    int distance;
    bool grouped;
  } cases[] = {
      {DuplicateSensitivity::strict, 8, true},  {DuplicateSensitivity::strict, 9, false},
      {DuplicateSensitivity::normal, 10, true}, {DuplicateSensitivity::normal, 11, false},
      {DuplicateSensitivity::loose, 16, true},  {DuplicateSensitivity::loose, 17, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(sensitivityName(c.sensitivity).toStdString() + " " + std::to_string(c.distance));
    Folder folder(2);
    folder.hashes = {{"f00", 0}, {"f01", bits(c.distance)}};
    const auto groups =
        DuplicateSearch::run(folder.files, folder.hashOf(), maxDistanceOf(c.sensitivity));
    EXPECT_EQ(groups.size(), c.grouped ? 1 : 0);
  }
}

TEST(DuplicateSearch, MembersAreComparedWithTheOpenerOnly) {
  // B is 8 bits from A, C 6 from B but 14 from A.
  Folder folder(3);
  // f02 is left out although it is near f01: f01 already belongs to the group of f00 and opens
  // none of its own.
  folder.hashes = {{"f00", 0}, {"f01", bits(8)}, {"f02", bits(14)}};
  EXPECT_EQ(DuplicateSearch::run(folder.files, folder.hashOf()),
            QList<DuplicateGroup>({{"f00", "f01"}}));
}

TEST(DuplicateSearch, GroupsKeepListOrderAndNoFileJoinsTwice) {
  Folder folder(6);
  // Two interleaved groups, one near 0 and one near all bits set. f02 and f04 differ in a single
  // bit, yet f02 opens no second group because f00 has already taken both.
  folder.hashes = {{"f00", 0},     {"f01", ~0ull}, {"f02", 1},
                   {"f03", ~1ull}, {"f04", 3},     {"f05", ~3ull}};
  EXPECT_EQ(DuplicateSearch::run(folder.files, folder.hashOf()),
            QList<DuplicateGroup>({{"f00", "f02", "f04"}, {"f01", "f03", "f05"}}));
}

TEST(DuplicateSearch, FilesWithoutHashAreNeverGroupedAndHashedOnce) {
  Folder folder(4);
  folder.hashes = {{"f00", 0}, {"f02", 0}};  // f01 and f03 fail
  DuplicateSearch search(folder.files, folder.hashOf());
  QList<int> openersWithGroups;
  while (!search.atEnd()) {
    // Read before step(), which moves the search on to the next opener.
    const int index = search.nextIndex();
    if (search.step()) openersWithGroups.append(index);
  }
  EXPECT_EQ(openersWithGroups, QList<int>{0});
  EXPECT_EQ(search.groups(), QList<DuplicateGroup>({{"f00", "f02"}}));
  // The failures count as answers: f01 and f03 are not asked for again when their own turn comes.
  EXPECT_EQ(folder.hashCalls, 4);
}

// The folder browser computes hashes elsewhere and hands them in before each
// step: the groups are those of asking during the steps, each file hashed once.
TEST(DuplicateSearch, HashesHandedInGiveTheSameGroups) {
  Folder folder(30);
  // Files 3, 10, 17 and 24 get no hash. Every fourth other file has at most 8 bits set, which puts
  // f04 to f20 within reach of f00 and makes sure there is a group to compare.
  for (int i = 0; i < 30; ++i)
    if (i % 7 != 3) folder.hashes[folder.files[i]] = i % 4 == 0 ? bits(i % 9) : unrelated(i);
  const QList<DuplicateGroup> asked = DuplicateSearch::run(folder.files, folder.hashOf());
  ASSERT_FALSE(asked.isEmpty());

  folder.hashCalls = 0;
  const HashOf hashOf = folder.hashOf();
  DuplicateSearch search(folder.files);
  QStringList handedIn;
  while (!search.atEnd()) {
    // One step may need several hashes, so they are handed in until none is missing. A failed hash
    // is handed in as well; otherwise the same path would be asked for again.
    while (const std::optional<QString> path = search.missingHash()) {
      handedIn.append(*path);
      search.addHash(*path, hashOf(*path));
      EXPECT_EQ(search.hashedCount(), handedIn.size());
    }
    search.step();
  }
  EXPECT_EQ(search.groups(), asked);
  EXPECT_EQ(handedIn, folder.files);  // in list order, each once
  EXPECT_EQ(search.fileCount(), 30);
}

}  // namespace
}  // namespace brumelin::app
