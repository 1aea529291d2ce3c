/*
 * Supplies a general dropdown with the texts, the icon and the two callbacks that tie it to the
 * browser's rating filter.
 */
#include "widgets/file_browser/rating_filter_dropdown.h"

#include "providers/file_browser_provider.h"
#include "widgets/theme/icons.h"

namespace brumelin::app {
namespace {

// The texts and both callbacks share the order of ratingFilters(), so index 2 means its third
// filter in each. The callbacks hold a reference to the browser, which must outlive them.
ChoiceDropdown::Choices filterChoices(FileBrowserNotifier& browser) {
  QStringList texts;
  for (RatingFilter filter : ratingFilters()) texts.append(ratingFilterLabel(filter));
  return {.texts = texts,
          .icon = iconOf(QStringLiteral("filter_alt"), 16, QColor(0xAA, 0xAA, 0xAA)),
          .toolTip = QStringLiteral("Show photos by rating"),
          .shownIndex =
              [&browser] { return int(ratingFilters().indexOf(browser.state().ratingFilter)); },
          .choose = [&browser](int index) { browser.setRatingFilter(ratingFilters()[index]); }};
}

}  // namespace

RatingFilterDropdown::RatingFilterDropdown(ProviderContainer& container, QWidget* parent)
    : ChoiceDropdown(container.read(fileBrowserProvider),
                     filterChoices(container.read(fileBrowserProvider)), parent) {}

}  // namespace brumelin::app
