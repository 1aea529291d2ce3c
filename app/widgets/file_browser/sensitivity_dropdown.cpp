/*
 * Supplies ChoiceDropdown with the three duplicate sensitivities and links the chosen index to the
 * browser's state in both directions.
 */
#include "widgets/file_browser/sensitivity_dropdown.h"

#include "providers/file_browser_provider.h"

namespace brumelin::app {
namespace {

// Must keep the order of the texts below, because an index into one list is used for the other.
const QList<DuplicateSensitivity> kSensitivities = {
    DuplicateSensitivity::strict, DuplicateSensitivity::normal, DuplicateSensitivity::loose};

// The callbacks hold the notifier by reference, so it has to outlive the dropdown.
ChoiceDropdown::Choices sensitivityChoices(FileBrowserNotifier& browser) {
  return {
      .texts = {QStringLiteral("Strict"), QStringLiteral("Normal"), QStringLiteral("Loose")},
      .icon = {},
      .toolTip = QStringLiteral("How alike photos must be to count as duplicates"),
      .shownIndex =
          [&browser] { return int(kSensitivities.indexOf(browser.state().duplicateSensitivity)); },
      .choose = [&browser](int index) { browser.setDuplicateSensitivity(kSensitivities[index]); }};
}

}  // namespace

SensitivityDropdown::SensitivityDropdown(ProviderContainer& container, QWidget* parent)
    : ChoiceDropdown(container.read(fileBrowserProvider),
                     sensitivityChoices(container.read(fileBrowserProvider)), parent) {}

}  // namespace brumelin::app
