/*
 * Answers with the browser's selected file when there is one, else with the open photo's path,
 * which may itself be absent.
 */
#include "services/editor_holders.h"

#include "providers/file_browser_provider.h"
#include "providers/image_provider.h"

namespace brumelin::app {

std::optional<QString> selectedOrOpenPhoto(const EditorHolders& holders) {
  if (std::optional<QString> selected = holders.browser.state().selectedFilePath()) return selected;
  return holders.image.state().filePath;
}

}  // namespace brumelin::app
