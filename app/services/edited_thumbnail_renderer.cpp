#include "services/edited_thumbnail_renderer.h"

#include <QPromise>
#include <cmath>
#include <memory>

#include "providers/edit_provider.h"
#include "providers/file_browser_provider.h"
#include "providers/image_provider.h"
#include "utils/future_chain.h"

namespace brumelin::app {
namespace {

bool rendering = false;

struct ThumbnailRun {
  EditorHolders holders;
  QStringList paths;
  qsizetype next = 0;
  QPromise<void> done;
};

EditParams settingsFor(const EditorHolders& h, const QString& path) {
  if (h.image.state().filePath == path) return h.edit.state().params;
  return h.edit.cachedParamsFor(path).value_or(EditParams::defaults());
}

void finish(const std::shared_ptr<ThumbnailRun>& run) {
  rendering = false;
  run->done.finish();
}

// The editor's photo goes back into the engine, with the same preview scale
// as when it was opened so that its preview and the load-time preview stay
// the same size.
void restoreEditorPhoto(const std::shared_ptr<ThumbnailRun>& run) {
  EditorHolders& h = run->holders;
  const std::optional<QString> path = selectedOrOpenPhoto(h);
  if (!path) return finish(run);
  IsolateProcessor& processor = h.image.processor();
  const EditParams params = h.edit.paramsForFile(*path);
  QObject* context = &h.image;
  QFuture<void> restored =
      andThen(processor.loadWithSettings(*path, ImageNotifier::loadPreviewScale, params), context,
              [&h, params] { return h.image.refreshPreview(params); });
  afterwards(restored, context, [run, path = *path] {
    updateThumbFromCurrentPreview(run->holders, path);
    finish(run);
  });
}

void renderNext(const std::shared_ptr<ThumbnailRun>& run) {
  if (run->next == run->paths.size()) return restoreEditorPhoto(run);
  const QString path = run->paths[run->next++];
  EditorHolders& h = run->holders;
  IsolateProcessor& processor = h.image.processor();
  const EditParams params = settingsFor(h, path);
  QObject* context = &h.browser;
  QFuture<PreviewImage> preview =
      andThen(processor.loadWithSettings(path, ImageNotifier::loadPreviewScale, params), context,
              [&processor] { return processor.getPreview(); });
  settle(
      preview, context,
      [run, path](const PreviewImage& rendered) {
        const QImage thumbnail = decodeRgbaToThumbnail(rendered.pixels, rendered.width, rendered.height);
        if (!thumbnail.isNull()) run->holders.browser.cacheEditedThumbnail(path, thumbnail);
        renderNext(run);
      },
      [run](std::exception_ptr) { renderNext(run); });
}

}  // namespace

bool isRenderingEditedThumbnails() { return rendering; }

QImage decodeRgbaToThumbnail(const QByteArray& pixels, int width, int height) {
  if (width <= 0 || height <= 0 || pixels.size() < qsizetype(width) * height * 4) return {};
  const QImage full(reinterpret_cast<const uchar*>(pixels.constData()), width, height, width * 4,
                    QImage::Format_RGBA8888);
  const double scale = double(kEditedThumbnailSide) / std::max(width, height);
  if (scale >= 1) return full.copy();
  const int w = std::clamp(int(std::lround(width * scale)), 1, width);
  const int h = std::clamp(int(std::lround(height * scale)), 1, height);
  return full.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QFuture<void> renderEditedThumbnails(EditorHolders holders, const QStringList& paths) {
  if (paths.isEmpty() || rendering) return QtFuture::makeReadyFuture();
  rendering = true;
  auto run = std::make_shared<ThumbnailRun>(ThumbnailRun{holders, paths, 0, {}});
  run->done.start();
  QFuture<void> done = run->done.future();
  renderNext(run);
  return done;
}

void updateThumbFromCurrentPreview(EditorHolders holders, const QString& path) {
  const ImageState& open = holders.image.state();
  if (open.filePath != path || !open.previewBuffer || open.imageWidth <= 0 || open.imageHeight <= 0) return;
  const QImage thumbnail = decodeRgbaToThumbnail(*open.previewBuffer, open.imageWidth, open.imageHeight);
  if (!thumbnail.isNull()) holders.browser.cacheEditedThumbnail(path, thumbnail);
}

}  // namespace brumelin::app
