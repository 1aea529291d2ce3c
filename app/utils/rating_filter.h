#pragma once
// Which photos of a folder the browser lists by their rating (1 … 10, 0 for
// none): all, those rated at least 1, 5 or 8, or the unrated ones.

#include <QList>
#include <QString>
#include <optional>

namespace brumelin::app {

enum class RatingFilter { all, rated1, rated5, rated8, unrated };

bool passesRatingFilter(RatingFilter filter, int rating);

// "All", "Rated 1+", "Rated 5+", "Rated 8+", "Unrated", in the order of the enum.
QString ratingFilterLabel(RatingFilter filter);
const QList<RatingFilter>& ratingFilters();

// "all", "rated1", …: the stored form.
QString ratingFilterName(RatingFilter filter);
std::optional<RatingFilter> ratingFilterNamed(const QString& name);

}  // namespace brumelin::app
