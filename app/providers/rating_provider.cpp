/*
 * Merges ratings from the settings store, the photos' sidecars and the user into one published
 * hash. The store opens through a callback, so what arrives before it is remembered and laid over
 * the stored ratings in onStoreOpened. A user's change goes to the sidecars, the state and the
 * store, while ratings read from sidecars are published without a save of their own. Changes of
 * the browser's file list start the sidecar reads.
 */
#include "providers/rating_provider.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

#include "providers/file_browser_provider.h"
#include "providers/sidecar_access.h"
#include "utils/when_finished.h"

namespace brumelin::app {
namespace {

// Only whole numbers 1 … 10 count; anything else is dropped on its own.
QHash<QString, int> decodeRatings(const QString& text) {
  // Text that is empty or not a JSON object gives an empty object here, and so no ratings.
  const QJsonObject stored = QJsonDocument::fromJson(text.toUtf8()).object();
  QHash<QString, int> ratings;
  for (auto it = stored.begin(); it != stored.end(); ++it) {
    const double value = it.value().toDouble(0.0);
    // Of {"a": 7, "b": 7.5, "c": "8", "d": 11} only a is kept: b has a fraction, c is a string and
    // d is above maxRating.
    if (it.value().isDouble() && value == std::floor(value) && value >= 1 &&
        value <= RatingNotifier::maxRating)
      ratings.insert(it.key(), int(value));
  }
  return ratings;
}

QString encodeRatings(const QHash<QString, int>& ratings) {
  QJsonObject stored;
  for (auto it = ratings.begin(); it != ratings.end(); ++it) stored.insert(it.key(), it.value());
  return QString::fromUtf8(QJsonDocument(stored).toJson(QJsonDocument::Compact));
}

void applyRating(QHash<QString, int>& ratings, const QString& path, int rating) {
  if (rating == 0)
    ratings.remove(path);
  else
    ratings.insert(path, rating);
}

}  // namespace

RatingState RatingState::copyWith(const Changes& changes) const {
  return {changes.ratings.value_or(ratings), changes.isLoaded.value_or(isLoaded)};
}

RatingNotifier::RatingNotifier(SettingsOpener settings, QObject* parent)
    : StateNotifier({}, parent) {
  withSettings(
      settings, this,
      [this](std::shared_ptr<SettingsStore> store) { onStoreOpened(std::move(store)); },
      [this] {
        // store_ stays empty on this path, so save() does nothing and ratings live only in the
        // state.
        opening_ = false;
        publish(state().copyWith({.isLoaded = true}));
      });
}

RatingNotifier::RatingNotifier(SettingsOpener settings, SidecarAccess& sidecars, QObject* parent)
    : RatingNotifier(std::move(settings), parent) {
  sidecars_ = &sidecars;
}

void RatingNotifier::onStoreOpened(std::shared_ptr<SettingsStore> store) {
  store_ = std::move(store);
  opening_ = false;
  QHash<QString, int> ratings = decodeRatings(store_->getString(storeKey).value_or(QString()));
  // Overwrites entries with the same path: stored 3 and sidecar 5 give 5, and a user's 8 applied
  // below gives 8.
  ratings.insert(sidecarRatings_);
  // Ratings given before the stored ones arrived are kept on top of them.
  for (auto it = changedWhileOpening_.begin(); it != changedWhileOpening_.end(); ++it)
    applyRating(ratings, it.key(), it.value());
  publish(state().copyWith({.ratings = ratings, .isLoaded = true}));
  // Has to follow the publish, because save() writes what state() holds.
  if (!changedWhileOpening_.isEmpty()) save();
  changedWhileOpening_.clear();
}

void RatingNotifier::setRatingForPaths(const QStringList& paths, int rating) {
  if (rating < 0 || rating > maxRating) return;
  QHash<QString, int> ratings = state().ratings;
  for (const QString& path : paths) {
    applyRating(ratings, path, rating);
    // A 0 is recorded too, so that a removal also takes out the stored rating once that arrives.
    if (opening_) changedWhileOpening_.insert(path, rating);
    // Keeps a sidecar read that finishes later from bringing back an older rating, also after a
    // removal.
    ratedHere_.insert(path);
    if (sidecars_) sidecars_->writeRating(path, rating);
  }
  publish(state().copyWith({.ratings = std::move(ratings)}));
  save();
}

void RatingNotifier::readSidecarRatings(const QStringList& photos) {
  if (!sidecars_) return;
  QStringList unread;
  for (const QString& photo : photos)
    if (!sidecarsRead_.contains(photo)) unread.append(photo);
  if (unread.isEmpty()) return;
  // Marked when the read starts, not when it ends, so listing the folder again meanwhile does not
  // read the same photos twice.
  sidecarsRead_.unite(QSet<QString>(unread.begin(), unread.end()));
  whenFinished(
      sidecars_->readRatings(unread), this,
      [this](const QFuture<QHash<QString, int>>& read) { onSidecarRatings(read.result()); });
}

void RatingNotifier::onSidecarRatings(const QHash<QString, int>& found) {
  QHash<QString, int> ratings = state().ratings;
  bool changed = false;
  for (auto it = found.begin(); it != found.end(); ++it) {
    sidecarRatings_.insert(it.key(), it.value());
    // An unrated path gives 0 here, which differs from any rating from 1 to 10 and so counts as a
    // change.
    if (ratedHere_.contains(it.key()) || ratings.value(it.key()) == it.value()) continue;
    ratings.insert(it.key(), it.value());
    changed = true;
  }
  if (changed) publish(state().copyWith({.ratings = std::move(ratings)}));
}

void RatingNotifier::followFolder(FileBrowserNotifier& browser) {
  connect(&browser, &StateHolder::changed, this, [this, &browser] {
    // The whole folder: the ratings decide what the browser lists.
    const QStringList& files = browser.state().folderFiles;
    // Most changes of the browser leave the list itself alone (and shared).
    if (files.constData() == followedFiles_.constData() && files.size() == followedFiles_.size())
      return;
    // Holding this copy keeps the list's buffer alive, so its address cannot be reused by a
    // different list and fool the comparison above.
    followedFiles_ = files;
    readSidecarRatings(files);
  });
}

void RatingNotifier::save() const {
  if (store_) store_->setString(storeKey, encodeRatings(state().ratings));
}

const Provider<RatingNotifier> ratingProvider{[](ProviderContainer& c) {
  auto ratings = std::make_unique<RatingNotifier>(sharedSettings(), c.read(sidecarAccessProvider));
  // Both links are made here because a browser that read this provider during its own creation
  // would close a cycle, which the container refuses.
  FileBrowserNotifier& browser = c.read(fileBrowserProvider);
  ratings->followFolder(browser);
  browser.followRatings(*ratings);
  return ratings;
}};

}  // namespace brumelin::app
