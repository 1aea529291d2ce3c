#pragma once
// Groups near-identical photos by their 64-bit perceptual hashes. Each file
// that is not yet in a group opens one and collects the ungrouped files among
// the next `window` files whose hash differs from the opener's in at most
// `maxDistance` bits. Comparing with the opener only (not with members)
// keeps a chain of small differences from growing into one big group.
//
// The search advances one opener at a time so that the folder browser can
// pause between steps and publish groups as they appear; the command-line
// tool simply runs it to the end. Hashes come either from `hashOf`, asked
// for during a step, or are handed in beforehand (`missingHash`, `addHash`)
// by a caller that computes them elsewhere and cannot wait inside a step.

#include <QHash>
#include <QSet>
#include <QStringList>
#include <functional>
#include <optional>

namespace brumelin::app {

using DuplicateGroup = QStringList;  // opener first, then members in list order
using HashOf = std::function<std::optional<quint64>(const QString& path)>;

int hammingDistance(quint64 a, quint64 b);

// How different two photos may be and still count as one shot: 8, 10 or 16
// bits. Loose catches a pair taken with and without the camera's HDR.
enum class DuplicateSensitivity { strict, normal, loose };
int maxDistanceOf(DuplicateSensitivity sensitivity);
// "strict", "normal", "loose": the stored form.
QString sensitivityName(DuplicateSensitivity sensitivity);
std::optional<DuplicateSensitivity> sensitivityNamed(const QString& name);

class DuplicateSearch {
 public:
  static constexpr int defaultMaxDistance = 10;
  static constexpr int window = 20;

  // Without `hashOf`, every hash a step needs must have been added first.
  explicit DuplicateSearch(QStringList files, HashOf hashOf = {},
                           int maxDistance = defaultMaxDistance);

  bool atEnd() const { return next_ >= files_.size(); }
  // Index of the opener the next step looks at.
  int nextIndex() const { return int(next_); }
  // The first file, in list order, whose hash the next step needs and that
  // is not known yet; nothing when the next step can run without asking.
  // Every file is hashed once in a whole search, so handing them in this
  // order changes nothing but when groups appear.
  std::optional<QString> missingHash() const;
  // A hash computed elsewhere; nothing for a file that could not be hashed.
  void addHash(const QString& path, std::optional<quint64> hash);
  int hashedCount() const { return int(hashes_.size()); }
  int fileCount() const { return int(files_.size()); }

  // Looks at one opener; returns the group it opened when it has members.
  std::optional<DuplicateGroup> step();
  const QList<DuplicateGroup>& groups() const { return groups_; }

  // Every group of `files`, in one go.
  static QList<DuplicateGroup> run(QStringList files, HashOf hashOf,
                                   int maxDistance = defaultMaxDistance);

 private:
  std::optional<quint64> hashAt(qsizetype index);
  qsizetype lastOfWindow(qsizetype opener) const;

  QStringList files_;
  HashOf hashOf_;
  int maxDistance_;
  QHash<QString, std::optional<quint64>> hashes_;  // a failed hash is remembered as absent
  QSet<QString> used_;
  QList<DuplicateGroup> groups_;
  qsizetype next_ = 0;
};

}  // namespace brumelin::app
