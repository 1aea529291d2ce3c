/*
 * Answers every question about a rating filter from one table: the range it passes, its label and
 * its stored name. A new filter needs a row here as well as its enum value.
 */
#include "utils/rating_filter.h"

namespace brumelin::app {
namespace {

struct FilterRow {
  RatingFilter filter;
  const char* name;
  const char* label;
  int lowest;  // the least rating that passes
  int highest;
};

// The row order is the order `ratingFilters` returns. Changing a `name` would make
// `ratingFilterNamed` reject values stored under the old one.
constexpr FilterRow kFilters[] = {
    {RatingFilter::all, "all", "All", 0, 10},
    {RatingFilter::rated1, "rated1", "Rated 1+", 1, 10},
    {RatingFilter::rated5, "rated5", "Rated 5+", 5, 10},
    {RatingFilter::rated8, "rated8", "Rated 8+", 8, 10},
    {RatingFilter::unrated, "unrated", "Unrated", 0, 0},
};

const FilterRow& rowOf(RatingFilter filter) {
  for (const FilterRow& row : kFilters)
    if (row.filter == filter) return row;
  // A value without a row is treated as `all`.
  return kFilters[0];
}

}  // namespace

bool passesRatingFilter(RatingFilter filter, int rating) {
  const FilterRow& row = rowOf(filter);
  // Both ends are included: `rated5` passes 5 and 10 but not 4, and `unrated` passes only 0.
  return rating >= row.lowest && rating <= row.highest;
}

QString ratingFilterLabel(RatingFilter filter) { return QString::fromUtf8(rowOf(filter).label); }

const QList<RatingFilter>& ratingFilters() {
  static const QList<RatingFilter> all = [] {
    QList<RatingFilter> filters;
    for (const FilterRow& row : kFilters) filters.append(row.filter);
    return filters;
  }();
  return all;
}

QString ratingFilterName(RatingFilter filter) { return QString::fromLatin1(rowOf(filter).name); }

std::optional<RatingFilter> ratingFilterNamed(const QString& name) {
  for (const FilterRow& row : kFilters)
    if (name == QLatin1String(row.name)) return row.filter;
  return std::nullopt;
}

}  // namespace brumelin::app
