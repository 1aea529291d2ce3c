#pragma once
// What a command on "the selection" acts on: the multi-selection when it
// holds at least two photos, else the focused photo alone, else nothing.
// Single-photo commands (ratings) act on the photo on screen instead of the
// focused one: a photo opened from outside the folder is not focused there.

#include <QStringList>
#include <optional>

#include "providers/file_browser_provider.h"

namespace brumelin::app {

inline QStringList selectionTargets(const FileBrowserState& browser) {
  if (browser.hasMultiSelection()) return browser.multiSelected;
  if (const auto selected = browser.selectedFilePath()) return {*selected};
  return {};
}

inline QStringList selectionOrOpenPhoto(const FileBrowserState& browser,
                                        const std::optional<QString>& openPhoto) {
  if (browser.hasMultiSelection()) return browser.multiSelected;
  if (openPhoto) return {*openPhoto};
  return selectionTargets(browser);
}

}  // namespace brumelin::app
