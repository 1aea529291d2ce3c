#pragma once
// Which parts of the copied settings "Paste Selected Settings…" takes, as
// chosen last time (kept across runs in the settings store); the first
// time, every section but geometry, and not the crop.

#include <memory>

#include "models/develop_settings_table.h"
#include "providers/provider_container.h"
#include "providers/state_notifier.h"
#include "utils/safe_prefs.h"

namespace brumelin::app {

class PasteSelectionNotifier : public StateNotifier<SettingsSelection> {
  Q_OBJECT

 public:
  static inline const QString storeKey = QStringLiteral("paste.selected_sections");

  explicit PasteSelectionNotifier(SettingsOpener settings = sharedSettings(),
                                  QObject* parent = nullptr);

  // Publishes the choice and keeps it for the next time.
  void choose(const SettingsSelection& selection);

 private:
  std::shared_ptr<SettingsStore> store_;  // once open
  bool chosenWhileOpening_ = false;
};

extern const Provider<PasteSelectionNotifier> pasteSelectionProvider;

}  // namespace brumelin::app
