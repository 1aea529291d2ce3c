#pragma once
// What a command on "the selection" acts on: the multi-selection when it
// holds at least two photos, else the focused photo alone, else nothing.

#include <QStringList>

#include "providers/file_browser_provider.h"

namespace brumelin::app {

inline QStringList selectionTargets(const FileBrowserState& browser) {
  if (browser.hasMultiSelection()) return browser.multiSelected;
  if (const auto selected = browser.selectedFilePath()) return {*selected};
  return {};
}

}  // namespace brumelin::app
