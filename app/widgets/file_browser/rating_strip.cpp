/*
 * Shows the rating as a row of dots, one for each value from 0 to RatingNotifier::maxRating, and
 * sets it on a click. A click goes through rate() to the rating provider and doesn't touch the
 * dots. They are lit by showState(), which runs whenever the browser, image or rating state
 * changes.
 */
#include "widgets/file_browser/rating_strip.h"

#include <QHBoxLayout>

#include "providers/file_browser_provider.h"
#include "providers/image_provider.h"
#include "providers/rating_provider.h"
#include "providers/selection_targets.h"
#include "widgets/file_browser/browser_texts.h"
#include "widgets/file_browser/rating_dot.h"

namespace brumelin::app {

RatingStrip::RatingStrip(ProviderContainer& container, QWidget* parent)
    : QWidget(parent),
      browser_(container.read(fileBrowserProvider)),
      image_(container.read(imageProvider)),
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
  connect(&image_, &StateHolder::changed, this, &RatingStrip::showState);
  connect(&ratings_, &StateHolder::changed, this, &RatingStrip::showState);
  showState();
}

QStringList RatingStrip::targets() const {
  return selectionOrOpenPhoto(browser_.state(), image_.state().photoOnScreen());
}

int RatingStrip::currentRating() const {
  // The photo on screen speaks for the selection.
  const std::optional<QString> onScreen = image_.state().photoOnScreen();
  // With no photo on screen the browser's selected file stands in; an unrated photo, or none,
  // counts as 0.
  const std::optional<QString> shown = onScreen ? onScreen : browser_.state().selectedFilePath();
  return shown ? ratings_.state().ratings.value(*shown, 0) : 0;
}

void RatingStrip::showState() {
  const QStringList rated = targets();
  setVisible(!rated.isEmpty());
  const int rating = currentRating();
  // Rating 3 lights dots 1 to 3 and leaves "0" dark; rating 0 lights "0" alone.
  for (RatingDot* dot : dots_)
    dot->setLit(dot->value() == 0 ? rating == 0 : rating >= dot->value());
  setToolTip(ratingStripToolTip(int(rated.size())));
}

void RatingStrip::rate(int dot) {
  const QStringList rated = targets();
  // Every target gets the same value, worked out from the one displayed rating, not from each
  // photo's own.
  if (!rated.isEmpty()) ratings_.setRatingForPaths(rated, ratingForDotClick(dot, currentRating()));
}

}  // namespace brumelin::app
