#pragma once
// Beside "Find Duplicates": how alike two photos must be to count as one
// shot, "Strict", "Normal" or "Loose" (8, 10 or 16 bits of their hashes).

#include "widgets/file_browser/choice_dropdown.h"

namespace brumelin::app {

class ProviderContainer;

class SensitivityDropdown : public ChoiceDropdown {
  Q_OBJECT

 public:
  explicit SensitivityDropdown(ProviderContainer& container, QWidget* parent = nullptr);
};

}  // namespace brumelin::app
