#pragma once
// The photo open in the editor: loads it through the engine service, fetches
// the rendered preview after every edit, keeps the load-time preview for the
// before/after comparison, and holds the view's zoom and pan.

#include <QByteArray>
#include <QFuture>
#include <QRectF>
#include <memory>
#include <optional>

#include "models/image_metadata.h"
#include "providers/processor_provider.h"
#include "providers/provider_container.h"
#include "providers/state_notifier.h"

namespace brumelin::app {

enum class ImageLoadingStatus { idle, loading, processing, error };

struct PanOffset {
  double dx = 0.0;
  double dy = 0.0;
  bool operator==(const PanOffset&) const = default;
};

// What a switch to another photo shows until that photo is developed: the
// largest picture of it at hand, decoded to RGBA.
enum class StandInSource { embeddedPreview, thumbnail };

struct StandInPicture {
  QString path;
  QByteArray pixels;  // RGBA, 8 bits a channel, rows top to bottom
  int width = 0;
  int height = 0;
  StandInSource source = StandInSource::embeddedPreview;
  bool operator==(const StandInPicture&) const = default;
};

struct ImageState {
  std::optional<QString> filePath;
  int imageWidth = 0;
  int imageHeight = 0;
  std::optional<QByteArray> previewBuffer;          // edited, RGBA
  std::optional<QByteArray> originalPreviewBuffer;  // as rendered right after loading
  // The load-time preview keeps its own size: a crop or a rotation changes
  // the edited preview's.
  int originalWidth = 0;
  int originalHeight = 0;
  bool showingOriginal = false;
  ImageLoadingStatus status = ImageLoadingStatus::idle;
  std::optional<QString> errorMessage;
  std::optional<ImageMetadata> metadata;
  double zoomLevel = 1.0;
  PanOffset panOffset;
  // The preview shows the whole frame with the photo's crop left out, as the
  // crop tool needs it (see ImageNotifier::setCropLeftOut).
  bool cropLeftOut = false;
  // Shown in place of the open photo while the photo asked for loads; gone
  // once that load has settled either way.
  std::optional<StandInPicture> standIn;
  // What the lens database makes of the photo's lens (found on opening it).
  std::optional<LensProfileInfo> lensProfile;

  struct Changes {
    std::optional<QString> filePath{};
    std::optional<int> imageWidth{};
    std::optional<int> imageHeight{};
    std::optional<QByteArray> previewBuffer{};
    std::optional<QByteArray> originalPreviewBuffer{};
    std::optional<int> originalWidth{};
    std::optional<int> originalHeight{};
    std::optional<bool> showingOriginal{};
    std::optional<ImageLoadingStatus> status{};
    std::optional<QString> errorMessage{};
    std::optional<ImageMetadata> metadata{};
    std::optional<double> zoomLevel{};
    std::optional<PanOffset> panOffset{};
    std::optional<bool> cropLeftOut{};
    std::optional<StandInPicture> standIn{};
    std::optional<LensProfileInfo> lensProfile{};
    bool clearErrorMessage = false;
    bool clearStandIn = false;
  };
  ImageState copyWith(const Changes& changes) const;
  bool operator==(const ImageState&) const = default;

  // A photo counts as open when there is a path and a preview.
  bool hasOpenPhoto() const { return filePath && previewBuffer; }
  // The photo the user sees: the one a stand-in shows, else the open one.
  // Single-photo commands that need no developed photo (ratings) act on it.
  std::optional<QString> photoOnScreen() const {
    return standIn ? std::optional<QString>(standIn->path) : filePath;
  }
  // Shares the pixels (the same buffer object) with the record.
  std::optional<QByteArray> displayBuffer() const {
    if (standIn) return standIn->pixels;
    return showingOriginal ? originalPreviewBuffer : previewBuffer;
  }
  int displayWidth() const {
    if (standIn) return standIn->width;
    return showingOriginal ? originalWidth : imageWidth;
  }
  int displayHeight() const {
    if (standIn) return standIn->height;
    return showingOriginal ? originalHeight : imageHeight;
  }
};

class ImageNotifier : public StateNotifier<ImageState> {
  Q_OBJECT

 public:
  static constexpr double minZoom = 0.1;
  static constexpr double maxZoom = 32.0;
  static constexpr int loadPreviewScale = 4;

  explicit ImageNotifier(ProcessorService& engine, QObject* parent = nullptr);

  // Both complete once the new state is published; they never fail (a
  // failure ends in the error status instead). A load or a preview
  // overtaken by a newer request publishes nothing: the newer one will.
  QFuture<void> loadImage(const QString& path);
  // A switch to `path` has begun (its load may start later): the state says
  // loading at once, and `picture`, when it comes, is shown in place of the
  // open photo until the load of `path` settles. A picture that arrives
  // after that, or after a switch to another photo, is dropped.
  void expect(const QString& path, const QFuture<std::optional<StandInPicture>>& picture);
  QFuture<void> refreshPreview(const std::optional<EditParams>& params = std::nullopt);

  // The crop rectangle is measured on the whole frame, so while the crop
  // tool is open every preview leaves the photo's crop out (the settings
  // keep it) and says so in `cropLeftOut`. Takes effect with the next
  // preview.
  void setCropLeftOut(bool leaveOut) { leaveCropOut_ = leaveOut; }

  void toggleBeforeAfter();
  void setZoom(double zoom);
  void setPan(double dx, double dy);
  ImageState resetZoom();

  // The engine's suggestions for the open photo (the views hand them to the
  // edit holder, which adds the auto-lift curve).
  QFuture<EditParams> runAutoEnhance();
  QFuture<WhiteBalance> runAutoWhiteBalance();

 private:
  static ImageState::Changes failure(std::exception_ptr error);
  void publishFailure(std::exception_ptr error);
  void showStandIn(const QString& path, std::optional<StandInPicture> picture);
  // The switch to `path` is over: its stand-in, if any, gives way.
  ImageState::Changes settled(const QString& path, ImageState::Changes changes);

  // The settings a preview is rendered with (the crop left out if asked).
  std::optional<EditParams> renderedParams(const std::optional<EditParams>& params) const;

  ProcessorService& engine_;
  quint64 publishedGeneration_ = 0;
  bool leaveCropOut_ = false;
  std::optional<QString> expected_;  // the photo of the switch under way
};

extern const Provider<ImageNotifier> imageProvider;

// What the canvas draws: the load-time preview while comparing, else the
// edited one.
class DisplayBufferNotifier : public StateNotifier<std::optional<QByteArray>> {
  Q_OBJECT

 public:
  explicit DisplayBufferNotifier(ImageNotifier& image, QObject* parent = nullptr);
};

extern const Provider<DisplayBufferNotifier> displayBufferProvider;

// A visible region that covers 0.001 … 0.999 on both axes counts as the
// whole photo.
bool coversWholePhoto(const QRectF& region);

// The part of the photo visible in the canvas, in 0 … 1 image coordinates;
// absent when the whole photo is visible.
class VisibleRegionNotifier : public StateNotifier<std::optional<QRectF>> {
  Q_OBJECT

 public:
  using StateNotifier::StateNotifier;
  // Stores nothing for a region that covers the whole photo.
  void setVisibleRegion(const std::optional<QRectF>& region);
};

extern const Provider<VisibleRegionNotifier> visibleRegionProvider;

}  // namespace brumelin::app
