/*
 * Publishes each choice at once and writes it to the settings store when that is open; a choice
 * made before then outranks the stored one.
 */
#include "providers/paste_selection_provider.h"

namespace brumelin::app {

PasteSelectionNotifier::PasteSelectionNotifier(SettingsOpener settings, QObject* parent)
    : StateNotifier(SettingsSelection::pasteDefaults(), parent) {
  // A store that cannot be opened leaves the defaults, for this run only.
  withSettings(settings, this, [this](std::shared_ptr<SettingsStore> store) {
    store_ = std::move(store);
    // The stored text is older than a choice made during the opening, so it is not read; store_ is
    // set by now, so this second choose() writes the current state.
    if (chosenWhileOpening_) return choose(state());
    if (const std::optional<QString> stored = store_->getString(storeKey))
      publish(SettingsSelection::fromText(stored->toStdString()));
  });
}

void PasteSelectionNotifier::choose(const SettingsSelection& selection) {
  publish(selection);
  if (!store_) {
    chosenWhileOpening_ = true;
    return;
  }
  store_->setString(storeKey, QString::fromStdString(selection.toText()));
}

const Provider<PasteSelectionNotifier> pasteSelectionProvider{
    [](ProviderContainer&) { return std::make_unique<PasteSelectionNotifier>(); }};

}  // namespace brumelin::app
