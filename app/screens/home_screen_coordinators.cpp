// The one place where the window uses the editor's coordinators: the file
// switch with its settings, the batch auto-enhance and the edited-thumbnail
// renderer.

#include "screens/home_screen.h"
#include "services/edited_thumbnail_renderer.h"
#include "services/editor_sync.h"

namespace brumelin::app {

void HomeScreen::startCoordinators() {
  sync_ = &container_.read(editorSyncProvider);
  renderer_ = &container_.read(editedThumbnailRendererProvider);
}

QFuture<void> HomeScreen::switchEditorTo(const QString& path) { return sync_->switchToFile(path); }

QFuture<int> HomeScreen::runBatchAutoEnhance() { return sync_->batchAutoEnhance(); }

bool HomeScreen::isRenderingThumbnails() const { return renderer_->isRenderingEditedThumbnails(); }

void HomeScreen::renderEditedThumbnailsOf(const QStringList& paths) { renderer_->renderEditedThumbnails(paths); }

void HomeScreen::updateOpenPhotoThumbnail(const QString& path) { renderer_->updateThumbFromCurrentPreview(path); }

}  // namespace brumelin::app
