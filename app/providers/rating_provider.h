#pragma once
// The user's ratings of files, 1 to 10 by full path, kept across runs in the
// settings store as one JSON object under "brumelin.ratings.v1".
//
// Given a sidecar store, ratings also travel with the photos: each change is
// written to the photos' sidecars, and the sidecars of a browsed folder's
// photos are read in the background as the folder is listed. A sidecar's
// rating wins over the stored one; a rating given meanwhile wins over both.

#include <QHash>
#include <QSet>
#include <QStringList>
#include <memory>
#include <optional>

#include "providers/provider_container.h"
#include "providers/state_notifier.h"
#include "utils/safe_prefs.h"

namespace brumelin::app {

class FileBrowserNotifier;
class SidecarAccess;

struct RatingState {
  QHash<QString, int> ratings;  // unrated files have no entry
  bool isLoaded = false;

  struct Changes {
    std::optional<QHash<QString, int>> ratings{};
    std::optional<bool> isLoaded{};
  };
  RatingState copyWith(const Changes& changes) const;
  bool operator==(const RatingState&) const = default;
};

class RatingNotifier : public StateNotifier<RatingState> {
  Q_OBJECT

 public:
  static constexpr int maxRating = 10;
  static inline const QString storeKey = QStringLiteral("brumelin.ratings.v1");

  // Publishes the empty state and starts reading the stored ratings.
  explicit RatingNotifier(SettingsOpener settings = sharedSettings(), QObject* parent = nullptr);
  RatingNotifier(SettingsOpener settings, SidecarAccess& sidecars, QObject* parent = nullptr);

  // 0 removes the paths' ratings; outside 0 … 10 nothing happens.
  void setRatingForPaths(const QStringList& paths, int rating);

  // Reads the sidecar ratings of the photos not read yet, in the background.
  void readSidecarRatings(const QStringList& photos);
  // Reads the sidecar ratings of the browser's photos whenever its list changes.
  void followFolder(FileBrowserNotifier& browser);

 private:
  void onStoreOpened(std::shared_ptr<SettingsStore> store);
  void onSidecarRatings(const QHash<QString, int>& found);
  void save() const;

  SidecarAccess* sidecars_ = nullptr;
  QSet<QString> sidecarsRead_;          // photos whose sidecars were (being) read
  QHash<QString, int> sidecarRatings_;  // what they held, for the stored ratings to yield to
  QSet<QString> ratedHere_;             // given by the user in this run
  QStringList followedFiles_;

  std::shared_ptr<SettingsStore> store_;  // once open
  bool opening_ = true;
  QHash<QString, int> changedWhileOpening_;  // 0: removed
};

extern const Provider<RatingNotifier> ratingProvider;

}  // namespace brumelin::app
