#pragma once
// What the coordinators combine: the engine service, the open photo, its
// settings, and the folder it came from.

namespace brumelin::app {

class ProcessorService;
class ImageNotifier;
class EditNotifier;
class FileBrowserNotifier;

struct EditorHolders {
  ProcessorService& engine;
  ImageNotifier& image;
  EditNotifier& edit;
  FileBrowserNotifier& browser;
};

}  // namespace brumelin::app
