// The application's only door to the engine: typed operations over the bound
// exports. Every native buffer is application-scoped and released before an
// operation returns or raises; a failed engine call raises BrumelinException
// carrying the engine's last-error text. Holds no engine state of its own.
#pragma once

#include <QString>
#include <optional>

#include "ffi/engine_library.h"
#include "ffi/engine_results.h"
#include "models/brumelin_exception.h"
#include "models/edit_params.h"
#include "models/export_config.h"
#include "models/image_metadata.h"
#include "models/lens_profile_info.h"

namespace brumelin::app {

class NativeBridge {
 public:
  // Searches for the library (see EngineLibrary); throws LibraryError.
  NativeBridge();
  // Binds exactly this file; throws LibraryError.
  explicit NativeBridge(const QString& libraryPath);

  QString libraryPath() const { return library_.path(); }

  // Lifetime.
  void init();
  void shutdown();
  EngineContext* createContext();
  void destroyContext(EngineContext* ctx);
  QString lastError(EngineContext* ctx);

  // Context operations.
  void loadArw(EngineContext* ctx, const QString& path, int previewScale);
  // The whole picture, for exports larger than the editing size.
  void loadFullResolution(EngineContext* ctx, const QString& path);
  int getWidth(EngineContext* ctx);
  int getHeight(EngineContext* ctx);
  PreviewImage getPreview(EngineContext* ctx);
  // Every setter, every time, in the engine's fixed order.
  void applyParams(EngineContext* ctx, const EditParams& params);
  Histogram getHistogram(EngineContext* ctx);
  ImageMetadata getExif(EngineContext* ctx);
  // The lens database's profile for the loaded photo's own EXIF, and the
  // maker's lenses to choose another from.
  LensProfileInfo getLensProfile(EngineContext* ctx);
  // Only the format, quality, colour space, EXIF choice and output long edge
  // reach the engine; the size's load is the caller's.
  void exportImage(EngineContext* ctx, const QString& path, const ExportConfig& config);
  EditParams autoEnhance(EngineContext* ctx);
  WhiteBalance autoWhiteBalance(EngineContext* ctx);
  double autoExposure(EngineContext* ctx);
  double autoStraighten(EngineContext* ctx);
  AutoCropBox autoCrop(EngineContext* ctx);
  void segmentSubject(EngineContext* ctx);
  void setBgBlur(EngineContext* ctx, double amount);
  void exportSubjectPng(EngineContext* ctx, const QString& path);
  void resetAdjustments(EngineContext* ctx);

  // Context-free operations; an engine failure gives nothing, never an error.
  std::optional<QByteArray> extractThumbnail(const QString& path);
  // A JPEG for every photo that decodes: the embedded preview where the raw
  // has a usable one, else its own pixels shrunk to `longEdge` (slow), which
  // also caps ordinary images.
  std::optional<QByteArray> thumbnailOrDecode(const QString& path, int longEdge);
  // From the embedded preview, or the raw's own pixels when it has none.
  std::optional<quint64> computePHash(const QString& path);
  // The EXIF of a file that need not load (a raw cut short); nothing when it has none.
  std::optional<ImageMetadata> readFileExif(const QString& path);
  std::optional<HashAndSharpness> computeHashAndSharpness(const QString& path);

 private:
  void applyToneCurves(EngineContext* ctx, const CurvePoints& curves);
  // Raises "<name> failed (rc=<rc>): <last error>" unless rc is 0.
  void check(EngineContext* ctx, int32_t rc, const char* name);

  EngineLibrary library_;
  const EngineExports& fn_ = library_.exports();
};

}  // namespace brumelin::app
