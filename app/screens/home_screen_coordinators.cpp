// The one place where the window uses the editor's coordinators: the file
// switch with its settings, the batch auto-enhance and the edited-thumbnail
// renderer.

#include <utility>

#include "screens/home_screen.h"
#include "services/edited_thumbnail_renderer.h"
#include "services/editor_sync.h"
#include "services/resource_monitor.h"
#include "utils/future_chain.h"
#include "widgets/dialogs/confirmation_box.h"

namespace brumelin::app {

void HomeScreen::startCoordinators() {
  sync_ = &container_.read(editorSyncProvider);
  renderer_ = &container_.read(editedThumbnailRendererProvider);
  // A refresh skipped while a batch of thumbnails rendered would leave the
  // photo showing older settings (or crop mode without its whole frame).
  connect(renderer_, &EditedThumbnailRenderer::renderingChanged, this, [this](bool rendering) {
    if (!rendering && std::exchange(refreshSkipped_, false)) previewTimer_.start();
  });
  connect(sync_, &EditorSync::replaceQuestion, this, &HomeScreen::askToReplaceEdits);
}

void HomeScreen::askToReplaceEdits(int count) {
  ConfirmationBox::ask(
      this, EditorSync::replaceQuestionText(count),
      QStringLiteral(
          "Edits made now go to every selected photo; Undo brings their own settings back."),
      QStringLiteral("Replace"),
      [this] {
        sync_->answerReplaceQuestion(true);
        refreshMultiThumbnails();
      },
      [this] { sync_->answerReplaceQuestion(false); });
}

QFuture<void> HomeScreen::switchEditorTo(const QString& path) {
  // "Load image" times the load alone; the render after it is a preview.
  QFuture<void> loaded = sync_->loadFile(path, [this](const std::function<QFuture<void>()>& load) {
    return monitor_.time(QStringLiteral("Load image"), load);
  });
  return andThen(loaded, this, [this, path] { return sync_->renderLoadedFile(path); });
}

QFuture<int> HomeScreen::runBatchAutoEnhance() { return sync_->batchAutoEnhance(); }

bool HomeScreen::isRenderingThumbnails() const { return renderer_->isRenderingEditedThumbnails(); }

void HomeScreen::renderEditedThumbnailsOf(const QStringList& paths) {
  renderer_->renderEditedThumbnails(paths);
}

void HomeScreen::updateOpenPhotoThumbnail(const QString& path) {
  renderer_->updateThumbFromCurrentPreview(path);
}

}  // namespace brumelin::app
