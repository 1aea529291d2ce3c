#pragma once
// The toolbar's choice of the browser's order: name, newest first or
// highest rating first.

#include "widgets/file_browser/choice_dropdown.h"

namespace brumelin::app {

class ProviderContainer;

class SortDropdown : public ChoiceDropdown {
  Q_OBJECT

 public:
  explicit SortDropdown(ProviderContainer& container, QWidget* parent = nullptr);
};

}  // namespace brumelin::app
