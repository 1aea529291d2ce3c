#pragma once
// The three holders that together describe the editor: the open photo (and
// its engine worker), its settings, and the folder it came from. Services
// that run other photos through the engine take them together.

namespace brumelin::app {

class ImageNotifier;
class EditNotifier;
class FileBrowserNotifier;

struct EditorHolders {
  ImageNotifier& image;
  EditNotifier& edit;
  FileBrowserNotifier& browser;
};

}  // namespace brumelin::app
