/*
 * Turns typed calls into calls on the engine's C exports: paths go out as UTF-8, settings as
 * floats, and results come back as Qt values and model structs. What is loaded or set stays with
 * the context the caller passes in, so rendering, analysis and export depend on the loads and
 * settings made on that context before them. Most context calls hand their return code to one
 * checking helper that throws with the engine's own text. The calls that take only a file path
 * answer with an empty optional instead.
 */
#include "ffi/native_bridge.h"

#include <algorithm>
#include <vector>

#include "brumelin.h"
#include "ffi/exif_record.h"

namespace brumelin::app {
namespace {

// At this side the square takes 8192 x 8192 x 4 = 268,435,456 bytes, which still fits the int32_t
// length the engine is given.
constexpr int kMaxPreviewSide = 8192;

// Frees an engine-allocated thumbnail block on every path.
struct ThumbnailBlock {
  // Stays null when the engine hands back no block, and the destructor then releases nothing.
  uint8_t* data = nullptr;
  // Must be the engine's own free function, because the block comes from the engine's allocator.
  void (*release)(uint8_t*);
  ~ThumbnailBlock() {
    if (data) release(data);
  }
};

// Runs one of the thumbnail exports and copies out the block it hands back.
template <class Call>
std::optional<QByteArray> copiedThumbnail(void (*release)(uint8_t*), Call&& call) {
  // Exists before the call, so a block handed back along with an error code is released too.
  ThumbnailBlock block{nullptr, release};
  int32_t length = 0;
  const int32_t rc = call(&block.data, &length);
  // A success code alone is not enough: a zero length or a null block also counts as no thumbnail.
  if (rc != BRUMELIN_OK || length <= 0 || !block.data) return std::nullopt;
  // This constructor copies the bytes, and it does so before the block's destructor frees them on
  // return.
  return QByteArray(reinterpret_cast<const char*>(block.data), length);
}

}  // namespace

NativeBridge::NativeBridge() = default;

// library_ is declared before fn_, so in both constructors the library is bound before the
// reference to its exports is taken. Swapping those members would break this.
NativeBridge::NativeBridge(const QString& libraryPath) : library_(libraryPath) {}

void NativeBridge::check(EngineContext* ctx, int32_t rc, const char* name) {
  if (rc == BRUMELIN_OK) return;
  // The engine's text is filled in last, so a percent sign and digit inside it are not taken for a
  // placeholder. A code of -3 from brumelin_load_arw reads "brumelin_load_arw failed (rc=-3): "
  // and then that text.
  throw BrumelinException(
      QStringLiteral("%1 failed (rc=%2): %3").arg(QLatin1String(name)).arg(rc).arg(lastError(ctx)));
}

void NativeBridge::init() {
  const int32_t rc = fn_.init();
  // There is no context yet to ask for an error text, so the message carries only the code.
  if (rc != BRUMELIN_OK)
    throw BrumelinException(QStringLiteral("brumelin_init failed (rc=%1)").arg(rc));
}

void NativeBridge::shutdown() { fn_.shutdown(); }

EngineContext* NativeBridge::createContext() {
  EngineContext* ctx = fn_.createContext();
  if (!ctx) throw BrumelinException(QStringLiteral("brumelin_create_context returned null"));
  return ctx;
}

void NativeBridge::destroyContext(EngineContext* ctx) { fn_.destroyContext(ctx); }

QString NativeBridge::lastError(EngineContext* ctx) {
  const char* text = fn_.lastError(ctx);
  // The text is copied into the QString, so the result does not depend on how long the engine
  // keeps its buffer.
  return text ? QString::fromUtf8(text) : QString();
}

void NativeBridge::loadArw(EngineContext* ctx, const QString& path, int previewScale) {
  // The engine gets a pointer into this array, so it must live until the call returns; the other
  // calls that take a path do the same.
  const QByteArray utf8 = path.toUtf8();
  check(ctx, fn_.loadArw(ctx, utf8.constData(), previewScale), "brumelin_load_arw");
}

void NativeBridge::loadFullResolution(EngineContext* ctx, const QString& path) {
  const QByteArray utf8 = path.toUtf8();
  check(ctx, fn_.loadFullResolution(ctx, utf8.constData()), "brumelin_load_full_resolution");
}

int NativeBridge::getWidth(EngineContext* ctx) { return fn_.getWidth(ctx); }

int NativeBridge::getHeight(EngineContext* ctx) { return fn_.getHeight(ctx); }

// One square buffer serves either orientation of the rendered image; it is
// never empty, so an engine without a picture reports its own reason.
PreviewImage NativeBridge::getPreview(EngineContext* ctx) {
  // A last render of 4000 x 3000 gives a side of 4000 and 64,000,000 bytes, room for 3000 x 4000
  // as well.
  const int side = std::min(std::max(getWidth(ctx), getHeight(ctx)), kMaxPreviewSide);
  size_t size = static_cast<size_t>(side) * side * 4;
  // The spare byte only gives a pointer to pass; the engine is still told a length of 0.
  std::vector<uint8_t> buffer(std::max<size_t>(size, 1));
  int32_t rc = fn_.getPreview(ctx, buffer.data(), static_cast<int32_t>(size));
  // The square comes from the last render's size, which a crop made smaller;
  // a render without that crop then needs more. The failed call has already
  // rendered, so the engine now reports the size the retry needs.
  const size_t rendered =
      static_cast<size_t>(std::max(getWidth(ctx), 0)) * std::max(getHeight(ctx), 0) * 4;
  // After a 1000 x 800 crop the buffer holds 4,000,000 bytes; an uncropped 3000 x 2000 render
  // needs 24,000,000, so the first call fails and this one repeats it. A failure that was not
  // about room keeps its code for the check below.
  if (rc != BRUMELIN_OK && rendered > size) {
    size = rendered;
    buffer.assign(size, 0);
    rc = fn_.getPreview(ctx, buffer.data(), static_cast<int32_t>(size));
  }
  check(ctx, rc, "brumelin_get_preview");
  // Read after rendering, since the render may have changed the size.
  PreviewImage preview{getWidth(ctx), getHeight(ctx), {}};
  // Copies only the picture, not the whole square: 48,000,000 of 64,000,000 bytes for 4000 x 3000.
  // The bound by size keeps the copy inside the buffer.
  const size_t bytes = std::min(
      size, static_cast<size_t>(std::max(preview.width, 0)) * std::max(preview.height, 0) * 4);
  preview.pixels =
      QByteArray(reinterpret_cast<const char*>(buffer.data()), static_cast<qsizetype>(bytes));
  return preview;
}

// Rotation goes before perspective here although it follows them in
// EditParams; shadows are always sent with a zero balance.
void NativeBridge::applyParams(EngineContext* ctx, const EditParams& p) {
  const auto f = [](double value) { return static_cast<float>(value); };
// Each entry in a settings list becomes one setter call. The engine default is ignored, so a
// setting is sent even when it equals its default and replaces whatever the context held.
#define BRUMELIN_SEND_SETTING(name, engine_default, field, ...) fn_.set.name(ctx, f(p.field));
  BRUMELIN_LIGHT_SETTINGS(BRUMELIN_SEND_SETTING)
  BRUMELIN_COLOR_SETTINGS(BRUMELIN_SEND_SETTING)
  BRUMELIN_DETAIL_SETTINGS(BRUMELIN_SEND_SETTING)
  BRUMELIN_PRESENCE_SETTINGS(BRUMELIN_SEND_SETTING)
  BRUMELIN_LENS_SETTINGS(BRUMELIN_SEND_SETTING)
  BRUMELIN_ROTATION_SETTINGS(BRUMELIN_SEND_SETTING)
  BRUMELIN_PERSPECTIVE_SETTINGS(BRUMELIN_SEND_SETTING)
  fn_.setFlipH(ctx, p.flipH ? 1 : 0);
  fn_.setFlipV(ctx, p.flipV ? 1 : 0);
  // The engine takes a width and height rather than right and bottom edges. Without a crop an
  // all-zero rectangle is sent, so that an earlier crop does not stay on the context.
  if (p.crop)
    fn_.setCrop(ctx, f(p.crop->left), f(p.crop->top), f(p.crop->width()), f(p.crop->height()));
  else
    fn_.setCrop(ctx, 0, 0, 0, 0);
  BRUMELIN_EFFECT_SETTINGS(BRUMELIN_SEND_SETTING)
#undef BRUMELIN_SEND_SETTING
  applyToneCurves(ctx, p.toneCurve);
  // A colour's position in kHslColors is the band number the engine receives, so reordering that
  // list would send adjustments to the wrong bands.
  for (int band = 0; band < static_cast<int>(kHslColors.size()); ++band) {
    const HslAdjustment& a = p.hsl.adjustment(kHslColors[band]);
    fn_.setHsl(ctx, band, f(a.hue), f(a.saturation), f(a.luminance));
  }
  const SplitToning& split = p.splitToning;
  // The second argument picks the range, 0 for highlights and 1 for shadows.
  fn_.setSplitToning(ctx, 0, f(split.highlights.hue), f(split.highlights.saturation),
                     f(split.balance));
  fn_.setSplitToning(ctx, 1, f(split.shadows.hue), f(split.shadows.saturation), 0.0f);
  // The temporary UTF-8 array lives until the end of this statement, so its pointer is valid
  // during the call.
  fn_.setLensProfile(ctx, p.lensProfile ? 1 : 0, p.lensProfileLens.toUtf8().constData());
}

LensProfileInfo NativeBridge::getLensProfile(EngineContext* ctx) {
  BrumelinLensProfile record{};
  check(ctx, fn_.getLensProfile(ctx, &record), "brumelin_get_lens_profile");
  LensProfileInfo info;
  // A status other than found or no database is reported as no profile.
  info.status = record.status == BRUMELIN_LENS_FOUND         ? LensProfileInfo::Status::found
                : record.status == BRUMELIN_LENS_NO_DATABASE ? LensProfileInfo::Status::noDatabase
                                                             : LensProfileInfo::Status::noProfile;
  // The length is bounded by the field's size, so a name that fills it without a terminator is not
  // read past its end.
  info.lens = QString::fromUtf8(record.lens, qstrnlen(record.lens, sizeof record.lens));
  info.profile = QString::fromUtf8(record.profile, qstrnlen(record.profile, sizeof record.profile));
  info.focalLength = widenFloat(record.focal_length);
  // A null buffer asks only for the number of bytes needed; a negative answer is an error code.
  const int32_t needed = fn_.listLenses(ctx, nullptr, 0);
  if (needed < 0) check(ctx, needed, "brumelin_list_lenses");
  std::vector<char> names(static_cast<size_t>(needed));
  // The names are used only if the second call reports the same count, otherwise the list stays
  // empty. Names are separated by zero bytes: "A\0B\0" is 4 bytes and splits into "A", "B" and an
  // empty piece, which is dropped.
  if (needed > 0 && fn_.listLenses(ctx, names.data(), needed) == needed)
    for (const QByteArray& name : QByteArray(names.data(), needed).split('\0'))
      if (!name.isEmpty()) info.makerLenses.push_back(QString::fromUtf8(name));
  return info;
}

void NativeBridge::applyToneCurves(EngineContext* ctx, const CurvePoints& curves) {
  for (int index = 0; index < static_cast<int>(kToneChannels.size()); ++index) {
    const CurveChannel& channel = curves.channel(kToneChannels[index]);
    // An unchanged channel is reset rather than skipped, because the context may still hold a
    // curve from earlier settings.
    if (channel.isIdentity()) {
      fn_.resetToneCurve(ctx, index);
      continue;
    }
    std::vector<float> pairs;
    pairs.reserve(channel.size() * 2);
    for (const CurvePoint& point : channel.points()) {
      pairs.push_back(static_cast<float>(point.x));
      pairs.push_back(static_cast<float>(point.y));
    }
    // The count is in points, not floats: (0, 0.1) and (1, 0.9) travel as the four floats 0, 0.1,
    // 1, 0.9 with a count of 2.
    fn_.setToneCurve(ctx, index, pairs.data(), static_cast<int32_t>(channel.size()));
  }
}

Histogram NativeBridge::getHistogram(EngineContext* ctx) {
  Histogram counts;
  // The engine writes straight into the four arrays and is not told their length, so they must be
  // as long as it expects.
  check(ctx,
        fn_.getHistogram(ctx, counts.r.data(), counts.g.data(), counts.b.data(), counts.lum.data()),
        "brumelin_get_histogram");
  return counts;
}

ImageMetadata NativeBridge::getExif(EngineContext* ctx) {
  BrumelinExif record{};
  check(ctx, fn_.getExif(ctx, &record), "brumelin_get_exif");
  return metadataFromExif(record);
}

void NativeBridge::exportImage(EngineContext* ctx, const QString& path,
                               const ExportConfig& config) {
  const QByteArray utf8 = path.toUtf8();
  // Only strip drops the metadata; any other choice keeps it.
  const int32_t keepMetadata = config.exifHandling == ExifHandling::strip ? 0 : 1;
  // Must come before the export call: the JPEG and PNG calls have no colour space argument, while
  // TIFF also receives it directly.
  check(ctx, fn_.setOutputColourSpace(ctx, code(config.colorSpace)),
        "brumelin_set_output_colour_space");
  // The context keeps the long edge; every export says its own.
  fn_.setOutputLongEdge(ctx, config.outputLongEdge());
  int32_t rc = 0;
  switch (config.format) {
    case ExportFormat::jpeg:
      rc = fn_.exportJpeg(ctx, utf8.constData(), config.quality, 1, keepMetadata);
      break;
    case ExportFormat::tiff:
      rc = fn_.exportTiff(ctx, utf8.constData(), code(config.colorSpace), keepMetadata);
      break;
    case ExportFormat::png:
      rc = fn_.exportPng(ctx, utf8.constData(), ExportConfig::pngBitDepth, keepMetadata);
      break;
  }
  // All three formats share this name, so a failure reads "Export failed (rc=...)" whichever was
  // written.
  check(ctx, rc, "Export");
}

EditParams NativeBridge::autoEnhance(EngineContext* ctx) {
  std::array<float, 32> values{};
  check(ctx, fn_.autoEnhance(ctx, values.data()), "brumelin_auto_enhance");
  return EditParams::fromAutoEnhance(values);
}

WhiteBalance NativeBridge::autoWhiteBalance(EngineContext* ctx) {
  float kelvin = 0, tint = 0;
  check(ctx, fn_.autoWhiteBalance(ctx, &kelvin, &tint), "brumelin_auto_white_balance");
  return {kelvin, tint};
}

double NativeBridge::autoExposure(EngineContext* ctx) {
  float value = 0;
  check(ctx, fn_.autoExposure(ctx, &value), "brumelin_auto_exposure");
  return value;
}

double NativeBridge::autoStraighten(EngineContext* ctx) {
  float value = 0;
  check(ctx, fn_.autoStraighten(ctx, &value), "brumelin_auto_straighten");
  return value;
}

AutoCropBox NativeBridge::autoCrop(EngineContext* ctx) {
  float x = 0, y = 0, w = 0, h = 0;
  check(ctx, fn_.autoCrop(ctx, &x, &y, &w, &h), "brumelin_auto_crop");
  return {x, y, w, h};
}

// No seed point: the engine picks the centre.
void NativeBridge::segmentSubject(EngineContext* ctx) {
  check(ctx, fn_.segmentSubject(ctx, -1.0f, -1.0f), "brumelin_segment_subject");
}

void NativeBridge::setBgBlur(EngineContext* ctx, double amount) {
  fn_.setBgBlur(ctx, static_cast<float>(amount));
}

void NativeBridge::exportSubjectPng(EngineContext* ctx, const QString& path) {
  const QByteArray utf8 = path.toUtf8();
  check(ctx, fn_.exportSubjectPng(ctx, utf8.constData()), "brumelin_export_subject_png");
}

void NativeBridge::resetAdjustments(EngineContext* ctx) { fn_.resetAdjustments(ctx); }

std::optional<QByteArray> NativeBridge::extractThumbnail(const QString& path) {
  const QByteArray utf8 = path.toUtf8();
  return copiedThumbnail(fn_.freeThumb, [&](uint8_t** bytes, int32_t* length) {
    return fn_.extractThumb(utf8.constData(), bytes, length);
  });
}

std::optional<QByteArray> NativeBridge::thumbnailOrDecode(const QString& path, int longEdge) {
  const QByteArray utf8 = path.toUtf8();
  return copiedThumbnail(fn_.freeThumb, [&](uint8_t** bytes, int32_t* length) {
    return fn_.thumbOrDecode(utf8.constData(), longEdge, bytes, length);
  });
}

std::optional<quint64> NativeBridge::computePHash(const QString& path) {
  const QByteArray utf8 = path.toUtf8();
  uint64_t hash = 0;
  // An empty optional keeps a failure distinct from a real hash of 0.
  if (fn_.pHashOrDecode(utf8.constData(), &hash) != BRUMELIN_OK) return std::nullopt;
  return hash;
}

std::optional<ImageMetadata> NativeBridge::readFileExif(const QString& path) {
  const QByteArray utf8 = path.toUtf8();
  BrumelinExif record{};
  if (fn_.readFileExif(utf8.constData(), &record) != BRUMELIN_OK) return std::nullopt;
  return metadataFromExif(record);
}

std::optional<HashAndSharpness> NativeBridge::computeHashAndSharpness(const QString& path) {
  const QByteArray utf8 = path.toUtf8();
  uint64_t hash = 0;
  double sharpness = 0;
  // Both values come from one call, so the caller gets both or neither.
  if (fn_.pHashSharpness(utf8.constData(), &hash, &sharpness) != BRUMELIN_OK) return std::nullopt;
  return HashAndSharpness{hash, sharpness};
}

}  // namespace brumelin::app
