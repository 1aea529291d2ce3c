#pragma once
// The user's ratings of files, 1 to 10 by full path, kept across runs in the
// settings store as one JSON object under "brumelin.ratings.v1".

#include <QHash>
#include <QStringList>
#include <memory>
#include <optional>

#include "providers/provider_container.h"
#include "providers/state_notifier.h"
#include "utils/safe_prefs.h"

namespace brumelin::app {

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

  // 0 removes the paths' ratings; outside 0 … 10 nothing happens.
  void setRatingForPaths(const QStringList& paths, int rating);

 private:
  void onStoreOpened(std::shared_ptr<SettingsStore> store);
  void save() const;

  std::shared_ptr<SettingsStore> store_;  // once open
  bool opening_ = true;
  QHash<QString, int> changedWhileOpening_;  // 0: removed
};

extern const Provider<RatingNotifier> ratingProvider;

}  // namespace brumelin::app
