/*
 * Renders thumbnails of photos with their edits applied and stores them in the file browser's
 * cache. A run works through its paths one at a time on the editor's own engine, each result
 * starting the next, then has the editor's photo rendered again and completes its future. The
 * member run_ is set exactly while a run is under way and keeps a second one from starting.
 */
#include "services/edited_thumbnail_renderer.h"

#include <QPromise>
#include <algorithm>
#include <cmath>

#include "providers/edit_provider.h"
#include "providers/file_browser_provider.h"
#include "providers/image_provider.h"
#include "providers/processor_provider.h"
#include "utils/future_chain.h"

namespace brumelin::app {

// The state of one run, kept between the asynchronous steps.
struct EditedThumbnailRenderer::Run {
  QStringList paths;
  // Index of the next path to render; equal to the number of paths once the last has been started.
  qsizetype next = 0;
  QPromise<void> done;
};

QImage decodeRgbaToThumbnail(const QByteArray& pixels, int width, int height) {
  // Refuses a buffer shorter than 4 bytes per pixel, since QImage would read past its end.
  // Widening to qsizetype first keeps the product from overflowing int.
  if (width <= 0 || height <= 0 || pixels.size() < qsizetype(width) * height * 4) return {};
  const QImage full(reinterpret_cast<const uchar*>(pixels.constData()), width, height, width * 4,
                    QImage::Format_RGBA8888);
  const double scale = double(kEditedThumbnailSide) / std::max(width, height);
  // The image above only borrows the caller's buffer, so a photo that is small enough is copied to
  // outlive it. Scaling makes new pixels anyway.
  if (scale >= 1) return full.copy();
  // The longer side becomes kEditedThumbnailSide. The lower bound matters for extreme shapes,
  // where the shorter side could round to 0.
  const int w = std::clamp(int(std::lround(width * scale)), 1, width);
  const int h = std::clamp(int(std::lround(height * scale)), 1, height);
  return full.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

EditedThumbnailRenderer::EditedThumbnailRenderer(EditorHolders holders, QObject* parent)
    : QObject(parent), holders_(holders) {}

QFuture<void> EditedThumbnailRenderer::renderEditedThumbnails(const QStringList& paths) {
  // An empty list or a run already under way starts nothing, and the caller gets a future that is
  // already finished.
  if (paths.isEmpty() || run_) return QtFuture::makeReadyFuture();
  run_ = std::make_shared<Run>();
  run_->paths = paths;
  run_->done.start();
  // Taken before the first step, because finish empties run_.
  QFuture<void> done = run_->done.future();
  emit renderingChanged(true);
  renderNext();
  return done;
}

// The open photo uses the editor's live settings, other photos their cached ones, and a photo
// without any the defaults.
EditParams EditedThumbnailRenderer::settingsFor(const QString& path) const {
  if (holders_.image.state().filePath == path) return holders_.edit.state().params;
  return holders_.edit.cachedParamsFor(path).value_or(EditParams::defaults());
}

void EditedThumbnailRenderer::renderNext() {
  // With two paths the third call ends up here and moves on to the editor's photo.
  if (run_->next == run_->paths.size()) return restoreEditorPhoto();
  const QString path = run_->paths[run_->next++];
  QFuture<PreviewImage> preview = holders_.engine.withPhoto<PreviewImage>(
      path, ImageNotifier::loadPreviewScale, settingsFor(path),
      [](IsolateProcessor& processor) { return processor.getPreview(); });
  settle(
      preview, this,
      [this, path](const PreviewImage& rendered) {
        const QImage thumbnail =
            decodeRgbaToThumbnail(rendered.pixels, rendered.width, rendered.height);
        if (!thumbnail.isNull()) holders_.browser.cacheEditedThumbnail(path, thumbnail);
        renderNext();
      },
      [this](std::exception_ptr) { renderNext(); });
}

// The editor's own photo is rendered again with its settings, so that the
// engine holds it once more and its thumbnail matches what the editor shows.
void EditedThumbnailRenderer::restoreEditorPhoto() {
  // A copy, as the editor may switch photos while the preview is being rendered.
  const std::optional<QString> open = holders_.image.state().filePath;
  if (!open) return finish();
  afterwards(holders_.image.refreshPreview(holders_.edit.paramsForFile(*open)), this,
             [this, path = *open] {
               updateThumbFromCurrentPreview(path);
               finish();
             });
}

void EditedThumbnailRenderer::finish() {
  // Clears run_ before anyone is told, so that a listener can start a new run straight away. The
  // local pointer keeps the promise alive until it is finished.
  std::shared_ptr<Run> run = std::exchange(run_, nullptr);
  emit renderingChanged(false);
  run->done.finish();
}

void EditedThumbnailRenderer::updateThumbFromCurrentPreview(const QString& path) {
  const ImageState& open = holders_.image.state();
  // The path is compared again because another photo may have been opened since the preview was
  // asked for, and its pixels must not be stored under this path.
  if (open.filePath != path || !open.previewBuffer || open.imageWidth <= 0 || open.imageHeight <= 0)
    return;
  // The crop tool's whole-frame preview is not the photo as edited.
  if (open.cropLeftOut) return;
  const QImage thumbnail =
      decodeRgbaToThumbnail(*open.previewBuffer, open.imageWidth, open.imageHeight);
  if (!thumbnail.isNull()) holders_.browser.cacheEditedThumbnail(path, thumbnail);
}

QStringList EditedThumbnailRenderer::otherSelected() const {
  const FileBrowserState& browser = holders_.browser.state();
  if (!browser.hasMultiSelection()) return {};
  // Works on a copy, so the browser's selection stays whole. With A and B selected and A open, the
  // result is B alone.
  QStringList others = browser.multiSelected;
  if (const std::optional<QString>& open = holders_.image.state().filePath) others.removeAll(*open);
  return others;
}

void EditedThumbnailRenderer::refreshOtherSelected() {
  const QStringList others = otherSelected();
  if (others.isEmpty()) return;
  // Drops the old thumbnails first, so that none with outdated settings is shown while the new
  // ones are rendered.
  holders_.browser.invalidateEditedThumbnails(others);
  renderEditedThumbnails(others);
}

const Provider<EditedThumbnailRenderer> editedThumbnailRendererProvider{[](ProviderContainer& c) {
  return std::make_unique<EditedThumbnailRenderer>(
      EditorHolders{c.read(processorProvider), c.read(imageProvider), c.read(editProvider),
                    c.read(fileBrowserProvider)});
}};

}  // namespace brumelin::app
