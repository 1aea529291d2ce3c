/*
 * Lays out a row of dots that shows the focused photo's rating and sets the rating of the
 * selection. Changes in the browser or in the ratings both lead to showState, which relights every
 * dot. A click goes the other way, through rate to the ratings holder, so the dots follow the
 * stored rating and not the click.
 */
#include "widgets/file_browser/rating_strip.h"

#include <QHBoxLayout>

#include "providers/file_browser_provider.h"
#include "providers/rating_provider.h"
#include "widgets/file_browser/browser_texts.h"
#include "widgets/common/selection_targets.h"
#include "widgets/file_browser/rating_dot.h"

namespace brumelin::app {

RatingStrip::RatingStrip(ProviderContainer& container, QWidget* parent)
    : QWidget(parent),
      browser_(container.read(fileBrowserProvider)),
      ratings_(container.read(ratingProvider)) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(3);
  for (int value = 0; value <= RatingNotifier::maxRating; ++value) {
    auto* dot = new RatingDot(value, this);
    connect(dot, &RatingDot::clicked, this, [this, value] { rate(value); });
    row->addWidget(dot);
    dots_.append(dot);
  }
  connect(&browser_, &StateHolder::changed, this, &RatingStrip::showState);
  connect(&ratings_, &StateHolder::changed, this, &RatingStrip::showState);
  showState();
}

int RatingStrip::currentRating() const {
  const std::optional<QString> selected = browser_.state().selectedFilePath();
  // An unrated photo reads as 0, just as having no photo selected does.
  return selected ? ratings_.state().ratings.value(*selected, 0) : 0;
}

void RatingStrip::showState() {
  setVisible(browser_.state().selectedFilePath().has_value());
  const int rating = currentRating();
  for (RatingDot* dot : dots_)
    dot->setLit(dot->value() == 0 ? rating == 0 : rating >= dot->value());
  setToolTip(ratingStripToolTip(int(selectionTargets(browser_.state()).size())));
}

void RatingStrip::rate(int dot) {
  const QStringList targets = selectionTargets(browser_.state());
  // The new value is worked out once, from the clicked dot and the focused photo's rating, then
  // given to all targets alike, whatever their own ratings were.
  if (!targets.isEmpty())
    ratings_.setRatingForPaths(targets, ratingForDotClick(dot, currentRating()));
}

}  // namespace brumelin::app
