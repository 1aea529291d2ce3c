#pragma once
// The toolbar's choice of which photos the browser lists by rating: "All",
// "Rated 1+", "Rated 5+", "Rated 8+" or "Unrated".

#include "widgets/file_browser/choice_dropdown.h"

namespace brumelin::app {

class ProviderContainer;

class RatingFilterDropdown : public ChoiceDropdown {
  Q_OBJECT

 public:
  explicit RatingFilterDropdown(ProviderContainer& container, QWidget* parent = nullptr);
};

}  // namespace brumelin::app
