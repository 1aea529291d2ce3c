/*
 * Fills the two sides of a comparison, each from the editor's own preview when that is usable and
 * otherwise from an engine render. show() publishes both paths without pictures first, since
 * render() takes its path from the state. Results that come later are matched to their showing by
 * the showings_ counter, and changes of the open photo replace its side without an engine job.
 */
#include "providers/side_by_side_provider.h"

#include "providers/edit_provider.h"
#include "providers/image_provider.h"
#include "providers/processor_provider.h"
#include "utils/future_chain.h"

namespace brumelin::app {

SideBySideNotifier::SideBySideNotifier(ProcessorService& engine, ImageNotifier& image,
                                       EditNotifier& edit, QObject* parent)
    : StateNotifier({}, parent), engine_(engine), image_(image), edit_(edit) {
  connect(&image_, &StateHolder::changed, this, &SideBySideNotifier::followOpenPhoto);
}

void SideBySideNotifier::followOpenPhoto() {
  if (!state().isShown) return;
  for (int side : {0, 1}) {
    const ComparedPhoto& shown = state().photos[side];
    std::optional<PreviewImage> edited = openPhotoPreview(shown.path);
    // The same pixel buffer means the image changed in some other way, so nothing is published.
    if (!edited ||
        (shown.preview && shown.preview->pixels.constData() == edited->pixels.constData()))
      continue;
    SideBySideState next = state();
    // shown still points into the current state, which stays intact until the publish below.
    next.photos[side] = {shown.path, std::move(edited), std::nullopt};
    publish(std::move(next));
  }
}

void SideBySideNotifier::show(const QString& left, const QString& right) {
  const quint64 showing = ++showings_;
  publish({.isShown = true, .photos = {ComparedPhoto{left}, ComparedPhoto{right}}});
  for (int side : {0, 1}) render(side, showing);
}

void SideBySideNotifier::hide() {
  // Outdates renders under way: one started as showing 1 finds the counter at 2 and is dropped.
  ++showings_;
  publish({});
}

std::optional<PreviewImage> SideBySideNotifier::openPhotoPreview(const QString& path) const {
  const ImageState& open = image_.state();
  // Only a finished preview of the whole photo with its own settings.
  if (open.filePath != path || open.standIn || !open.previewBuffer || open.cropLeftOut ||
      open.status != ImageLoadingStatus::idle)
    return std::nullopt;
  return PreviewImage{open.imageWidth, open.imageHeight, *open.previewBuffer};
}

void SideBySideNotifier::render(int side, quint64 showing) {
  const QString path = state().photos[side].path;
  const auto publishSide = [this, side, showing](ComparedPhoto photo) {
    if (showing != showings_) return;
    // Copies the state as it is when the result arrives, so a picture the other side got meanwhile
    // is kept.
    SideBySideState next = state();
    next.photos[side] = std::move(photo);
    publish(std::move(next));
  };
  if (std::optional<PreviewImage> shown = openPhotoPreview(path)) {
    publishSide({path, std::move(shown), std::nullopt});
    return;
  }
  // The settings are taken at this call, so edits made while the job waits are not in its picture.
  QFuture<PreviewImage> rendered = engine_.withPhoto<PreviewImage>(
      path, ImageNotifier::loadPreviewScale, edit_.paramsForFile(path),
      [](IsolateProcessor& processor) { return processor.getPreview(); });
  settle(
      rendered, this,
      [publishSide, path](PreviewImage preview) {
        publishSide({path, std::move(preview), std::nullopt});
      },
      [publishSide, path](std::exception_ptr error) {
        publishSide({path, std::nullopt, errorMessageOf(error)});
      });
}

const Provider<SideBySideNotifier> sideBySideProvider{[](ProviderContainer& c) {
  return std::make_unique<SideBySideNotifier>(c.read(processorProvider), c.read(imageProvider),
                                              c.read(editProvider));
}};

}  // namespace brumelin::app
