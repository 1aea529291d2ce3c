#include "providers/image_provider.h"

#include <algorithm>

#include "utils/future_chain.h"
#include "utils/when_finished.h"

namespace brumelin::app {

ImageState ImageState::copyWith(const Changes& c) const {
  // For the optional fields an empty change means "keep", so a change cannot empty them by itself.
  ImageState next{c.filePath ? c.filePath : filePath,
                  c.imageWidth.value_or(imageWidth),
                  c.imageHeight.value_or(imageHeight),
                  c.previewBuffer ? c.previewBuffer : previewBuffer,
                  c.originalPreviewBuffer ? c.originalPreviewBuffer : originalPreviewBuffer,
                  c.originalWidth.value_or(originalWidth),
                  c.originalHeight.value_or(originalHeight),
                  c.showingOriginal.value_or(showingOriginal),
                  c.status.value_or(status),
                  c.errorMessage ? c.errorMessage : errorMessage,
                  c.metadata ? c.metadata : metadata,
                  c.zoomLevel.value_or(zoomLevel),
                  c.panOffset.value_or(panOffset),
                  c.cropLeftOut.value_or(cropLeftOut),
                  c.standIn ? c.standIn : standIn,
                  c.lensProfile ? c.lensProfile : lensProfile};
  // The clear flags are applied last and win over a value given in the same change.
  if (c.clearErrorMessage) next.errorMessage.reset();
  if (c.clearStandIn) next.standIn.reset();
  return next;
}

ImageNotifier::ImageNotifier(ProcessorService& engine, QObject* parent)
    : StateNotifier({}, parent), engine_(engine) {}

QFuture<void> ImageNotifier::loadImage(const QString& path) {
  publish(state().copyWith({.status = ImageLoadingStatus::loading, .clearErrorMessage = true}));
  return settle(
      engine_.openPhoto(path, loadPreviewScale), this,
      [this, path](const OpenReply& reply) {
        // The newer load publishes when it is done.
        if (reply.superseded()) return;
        // Read only after the superseded check, because a superseded reply is not relied on to
        // hold a photo.
        const OpenedPhoto& opened = *reply.photo;
        const PreviewImage& preview = opened.preview;
        // Both buffers start as the same unedited rendering; refreshPreview later replaces only
        // previewBuffer, which leaves the original for the before/after view.
        publish(state().copyWith(settled(path, {.filePath = path,
                                                .imageWidth = preview.width,
                                                .imageHeight = preview.height,
                                                .previewBuffer = preview.pixels,
                                                .originalPreviewBuffer = preview.pixels,
                                                .originalWidth = preview.width,
                                                .originalHeight = preview.height,
                                                .showingOriginal = false,
                                                .status = ImageLoadingStatus::idle,
                                                .metadata = opened.metadata,
                                                .zoomLevel = 1.0,
                                                .panOffset = PanOffset{},
                                                // Rendered as loaded, so without any crop.
                                                .cropLeftOut = leaveCropOut_,
                                                .lensProfile = opened.lensProfile})));
      },
      [this, path](std::exception_ptr error) {
        // The photo that failed is no longer shown: the open one is, with the error.
        publish(state().copyWith(settled(path, failure(error))));
      });
}

void ImageNotifier::expect(const QString& path,
                           const QFuture<std::optional<StandInPicture>>& picture) {
  // Set before anything is published or awaited, as showStandIn and settled both compare their
  // path with it to tell whether they are still wanted.
  expected_ = path;
  ImageState::Changes changes{.status = ImageLoadingStatus::loading, .clearErrorMessage = true};
  // Back to the photo that is open: it is on screen already.
  if (path == state().filePath) changes.clearStandIn = true;
  publish(state().copyWith(changes));
  if (path == state().filePath) return;
  whenFinished(picture, this, [this, path](const QFuture<std::optional<StandInPicture>>& done) {
    std::optional<StandInPicture> shown;
    // A cancelled or failed future has no result, and asking it for one would not return normally;
    // it is treated as having no picture.
    if (done.resultCount() > 0) shown = done.result();
    showStandIn(path, std::move(shown));
  });
}

void ImageNotifier::showStandIn(const QString& path, std::optional<StandInPicture> picture) {
  // Drops a picture that comes too late: another photo is expected by now, or the load has ended
  // and settled has emptied expected_.
  if (expected_ != path) return;
  // Without a picture of its own, an earlier photo's stand-in must not stay
  // for this one.
  if (picture && picture->path == path)
    publish(state().copyWith({.standIn = std::move(picture)}));
  else if (state().standIn)
    publish(state().copyWith({.clearStandIn = true}));
}

ImageState::Changes ImageNotifier::settled(const QString& path, ImageState::Changes changes) {
  if (expected_ != path) return changes;
  expected_.reset();
  changes.clearStandIn = true;
  return changes;
}

QFuture<void> ImageNotifier::refreshPreview(const std::optional<EditParams>& params) {
  if (!engine_.editorPhoto()) return QtFuture::makeReadyFuture();
  publish(state().copyWith({.status = ImageLoadingStatus::processing}));
  // The crop flag is captured with the request, so the published cropLeftOut describes this
  // rendering even if leaveCropOut_ changes before the reply.
  return settle(
      engine_.preview(renderedParams(params)), this,
      [this, cropLeftOut = leaveCropOut_](const PreviewReply& reply) {
        // Keeps the picture from going back: once generation 7 is published, a late 6 is ignored.
        if (reply.superseded() || reply.generation < publishedGeneration_) return;
        publishedGeneration_ = reply.generation;
        publish(state().copyWith({.imageWidth = reply.image->width,
                                  .imageHeight = reply.image->height,
                                  .previewBuffer = reply.image->pixels,
                                  .status = ImageLoadingStatus::idle,
                                  .cropLeftOut = cropLeftOut,
                                  .clearErrorMessage = true}));
      },
      [this](std::exception_ptr error) { publishFailure(error); });
}

std::optional<EditParams> ImageNotifier::renderedParams(
    const std::optional<EditParams>& params) const {
  // Without the crop to leave out, empty params go to the engine as they are. Otherwise concrete
  // params are needed to clear the crop in, taken from the editor's photo when none are given.
  // That photo must exist even when params are given, since the argument of value_or is always
  // evaluated; refreshPreview checks this first.
  if (!leaveCropOut_) return params;
  return params.value_or(engine_.editorPhoto()->params).copyWith({.clearCrop = true});
}

ImageState::Changes ImageNotifier::failure(std::exception_ptr error) {
  // Changes only the status and the message, so the picture, its path and its metadata stay as
  // they were.
  return {.status = ImageLoadingStatus::error, .errorMessage = errorMessageOf(error)};
}

void ImageNotifier::publishFailure(std::exception_ptr error) {
  publish(state().copyWith(failure(error)));
}

void ImageNotifier::toggleBeforeAfter() {
  if (!state().hasOpenPhoto()) return;
  publish(state().copyWith({.showingOriginal = !state().showingOriginal}));
}

void ImageNotifier::setZoom(double zoom) {
  // Values beyond the limits are pulled to the nearest one, not refused.
  publish(state().copyWith({.zoomLevel = std::clamp(zoom, minZoom, maxZoom)}));
}

void ImageNotifier::setPan(double dx, double dy) {
  publish(state().copyWith({.panOffset = PanOffset{dx, dy}}));
}

ImageState ImageNotifier::resetZoom() {
  publish(state().copyWith({.zoomLevel = 1.0, .panOffset = PanOffset{}}));
  return state();
}

QFuture<EditParams> ImageNotifier::runAutoEnhance() { return engine_.runAutoEnhance(); }

QFuture<WhiteBalance> ImageNotifier::runAutoWhiteBalance() { return engine_.runAutoWhiteBalance(); }

const Provider<ImageNotifier> imageProvider{[](ProviderContainer& c) {
  return std::make_unique<ImageNotifier>(c.read(processorProvider));
}};

namespace {

// Buffers are shared, not copied, between records: the same data means the
// same picture, and comparing megabytes of pixels is not needed.
bool sameBuffer(const std::optional<QByteArray>& a, const std::optional<QByteArray>& b) {
  // Two absent buffers are the same, one absent and one present are not. constData is used because
  // it never detaches the shared data, which would change the address being compared.
  if (a.has_value() != b.has_value()) return false;
  return !a || (a->constData() == b->constData() && a->size() == b->size());
}

}  // namespace

DisplayBufferNotifier::DisplayBufferNotifier(ImageNotifier& image, QObject* parent)
    : StateNotifier(image.state().displayBuffer(), parent) {
  // The image state also changes for zoom, pan and status; the comparison keeps those from
  // reaching listeners that only draw the buffer.
  connect(&image, &StateHolder::changed, this, [this, &image] {
    if (!sameBuffer(image.state().displayBuffer(), state())) publish(image.state().displayBuffer());
  });
}

const Provider<DisplayBufferNotifier> displayBufferProvider{[](ProviderContainer& c) {
  return std::make_unique<DisplayBufferNotifier>(c.read(imageProvider));
}};

bool coversWholePhoto(const QRectF& region) {
  // Tolerance for rounding, as a fraction of the photo's side: a region from 0.0005 to 0.9995 on
  // both axes still covers it all, while one starting at 0.002 does not.
  constexpr double edge = 0.001;
  return region.left() <= edge && region.top() <= edge && region.right() >= 1 - edge &&
         region.bottom() >= 1 - edge;
}

void VisibleRegionNotifier::setVisibleRegion(const std::optional<QRectF>& region) {
  // No region and the whole photo are stored alike, as nullopt, so moving between them publishes
  // nothing.
  const std::optional<QRectF> next = !region || coversWholePhoto(*region) ? std::nullopt : region;
  if (next != state()) publish(next);
}

const Provider<VisibleRegionNotifier> visibleRegionProvider{
    [](ProviderContainer&) { return std::make_unique<VisibleRegionNotifier>(); }};

}  // namespace brumelin::app
