// The one place where the window uses the editor's coordinators: the file
// switch with its settings, the batch auto-enhance and the edited-thumbnail
// renderer.

#include "providers/edit_provider.h"
#include "providers/file_browser_provider.h"
#include "providers/image_provider.h"
#include "screens/home_screen.h"
#include "services/edited_thumbnail_renderer.h"
#include "services/editor_sync.h"

namespace brumelin::app {
namespace {

EditorHolders holdersOf(ImageNotifier& image, EditNotifier& edit, FileBrowserNotifier& browser) {
  return {image, edit, browser};
}

}  // namespace

void HomeScreen::startCoordinators() { sync_ = new EditorSync(holdersOf(image_, edit_, browser_), this); }

QFuture<void> HomeScreen::switchEditorTo(const QString& path) { return sync_->switchToFile(path); }

QFuture<int> HomeScreen::runBatchAutoEnhance() { return sync_->batchAutoEnhance(); }

bool HomeScreen::isRenderingThumbnails() const { return isRenderingEditedThumbnails(); }

void HomeScreen::renderEditedThumbnailsOf(const QStringList& paths) {
  renderEditedThumbnails(holdersOf(image_, edit_, browser_), paths);
}

void HomeScreen::updateOpenPhotoThumbnail(const QString& path) {
  updateThumbFromCurrentPreview(holdersOf(image_, edit_, browser_), path);
}

}  // namespace brumelin::app
