#pragma once
// The three holders that together describe the editor: the open photo (and
// its engine worker), its settings, and the folder it came from. Services
// that run other photos through the engine take them together.

#include <QString>
#include <optional>

namespace brumelin::app {

class ImageNotifier;
class EditNotifier;
class FileBrowserNotifier;

struct EditorHolders {
  ImageNotifier& image;
  EditNotifier& edit;
  FileBrowserNotifier& browser;
};

// The photo an export or a restore is about: the browser's selected file,
// else the one open in the editor.
std::optional<QString> selectedOrOpenPhoto(const EditorHolders& holders);

}  // namespace brumelin::app
