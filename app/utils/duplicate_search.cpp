/*
 * Walks the file list once, letting each still ungrouped file with a hash gather similar files
 * from the short window after it. step() handles one opener, taking hashes through hashAt(), which
 * remembers each answer in hashes_. A caller that supplies hashes itself alternates missingHash()
 * and addHash() until nothing is missing, then calls step(). Files already placed are kept in
 * used_, so they neither open nor join another group.
 */
#include "utils/duplicate_search.h"

#include <bit>
#include <stdexcept>

namespace brumelin::app {

int hammingDistance(quint64 a, quint64 b) { return std::popcount(a ^ b); }

namespace {

struct SensitivityRow {
  DuplicateSensitivity sensitivity;
  const char* name;
  int maxDistance;
};
// Order matters here: rowOf() falls back to index 1, so normal has to stay second.
constexpr SensitivityRow kSensitivities[] = {
    {DuplicateSensitivity::strict, "strict", 8},
    {DuplicateSensitivity::normal, "normal", DuplicateSearch::defaultMaxDistance},
    {DuplicateSensitivity::loose, "loose", 16},
};

const SensitivityRow& rowOf(DuplicateSensitivity sensitivity) {
  for (const SensitivityRow& row : kSensitivities)
    if (row.sensitivity == sensitivity) return row;
  return kSensitivities[1];
}

}  // namespace

int maxDistanceOf(DuplicateSensitivity sensitivity) { return rowOf(sensitivity).maxDistance; }

QString sensitivityName(DuplicateSensitivity sensitivity) {
  return QString::fromLatin1(rowOf(sensitivity).name);
}

std::optional<DuplicateSensitivity> sensitivityNamed(const QString& name) {
  for (const SensitivityRow& row : kSensitivities)
    if (name == QLatin1String(row.name)) return row.sensitivity;
  return std::nullopt;
}

DuplicateSearch::DuplicateSearch(QStringList files, HashOf hashOf, int maxDistance)
    : files_(std::move(files)), hashOf_(std::move(hashOf)), maxDistance_(maxDistance) {}

std::optional<quint64> DuplicateSearch::hashAt(qsizetype index) {
  const QString& path = files_[index];
  auto known = hashes_.constFind(path);
  // A stored empty hash counts as known, so a file that failed to hash is not tried again.
  if (known != hashes_.constEnd()) return *known;
  if (!hashOf_) throw std::logic_error("DuplicateSearch: a hash the step needs was not added");
  const std::optional<quint64> hash = hashOf_(path);
  hashes_.insert(path, hash);
  return hash;
}

qsizetype DuplicateSearch::lastOfWindow(qsizetype opener) const {
  // With 30 files, opener 5 looks as far as index 25, while opener 15 stops at 29, the last file.
  return std::min<qsizetype>(opener + window, files_.size() - 1);
}

std::optional<QString> DuplicateSearch::missingHash() const {
  if (atEnd()) return std::nullopt;
  for (qsizetype j = next_; j <= lastOfWindow(next_); ++j)
    if (!hashes_.contains(files_[j])) return files_[j];
  return std::nullopt;
}

void DuplicateSearch::addHash(const QString& path, std::optional<quint64> hash) {
  hashes_.insert(path, hash);
}

std::optional<DuplicateGroup> DuplicateSearch::step() {
  if (atEnd()) return std::nullopt;
  // Advances before any early return, so openers without a hash or already grouped are passed over
  // and run() reaches the end.
  const qsizetype i = next_++;
  const std::optional<quint64> opener = hashAt(i);
  if (!opener || used_.contains(files_[i])) return std::nullopt;

  DuplicateGroup group{files_[i]};
  used_.insert(files_[i]);
  for (qsizetype j = i + 1; j <= lastOfWindow(i); ++j) {
    if (used_.contains(files_[j])) continue;
    const std::optional<quint64> hash = hashAt(j);
    // The limit is inclusive. With a limit of 10, if A differs from B by 8 bits and from C by 16,
    // B joins A but C does not, even when B and C are close.
    if (hash && hammingDistance(*opener, *hash) <= maxDistance_) {
      group.append(files_[j]);
      used_.insert(files_[j]);
    }
  }
  if (group.size() < 2) return std::nullopt;
  groups_.append(group);
  return group;
}

QList<DuplicateGroup> DuplicateSearch::run(QStringList files, HashOf hashOf, int maxDistance) {
  DuplicateSearch search(std::move(files), std::move(hashOf), maxDistance);
  while (!search.atEnd()) search.step();
  return search.groups();
}

}  // namespace brumelin::app
