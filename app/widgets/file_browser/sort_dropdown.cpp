/*
 * Supplies ChoiceDropdown with the three sort orders, shows the browser's present one and passes a
 * new choice back to the browser.
 */
#include "widgets/file_browser/sort_dropdown.h"

#include "providers/file_browser_provider.h"
#include "providers/rating_provider.h"
#include "widgets/theme/icons.h"

namespace brumelin::app {
namespace {

// Must keep the order of the texts below, since both lists are read with the same index.
const QList<FileSortBy> kOrders = {FileSortBy::name, FileSortBy::dateNewestFirst,
                                   FileSortBy::ratingHighestFirst};

// Ratings are read when a choice is made, not when the dropdown is built, so sorting uses the
// values of that moment. Both notifiers are held by reference and must outlive the dropdown.
ChoiceDropdown::Choices sortChoices(FileBrowserNotifier& browser, RatingNotifier& ratings) {
  return {.texts = {QStringLiteral("Sort: Name"), QStringLiteral("Sort: Newest first"),
                    QStringLiteral("Sort: Rating ↓")},
          .icon = iconOf(QStringLiteral("sort"), 16, QColor(0xAA, 0xAA, 0xAA)),
          .toolTip = QStringLiteral("Sort photos by"),
          .shownIndex = [&browser] { return int(kOrders.indexOf(browser.state().sortBy)); },
          .choose = [&browser, &ratings](
                        int index) { browser.setSortBy(kOrders[index], ratings.state().ratings); }};
}

}  // namespace

SortDropdown::SortDropdown(ProviderContainer& container, QWidget* parent)
    : ChoiceDropdown(
          container.read(fileBrowserProvider),
          sortChoices(container.read(fileBrowserProvider), container.read(ratingProvider)),
          parent) {}

}  // namespace brumelin::app
