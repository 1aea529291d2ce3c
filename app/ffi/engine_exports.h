// The engine library's functions, in the order they are looked up: the 68 of
// its first release, then those added beside them.
// Each X row names the bridge's field and the exported symbol; the setters of
// the settings list come in as SETTER rows and are bound into `set`, one
// field per setting named like the engine's own. Signatures come from the
// engine's header, so the two can never disagree.
#pragma once

#include "brumelin.h"
#include "develop_settings.def"

// Rows too long for the table's column: the colour space of the exports,
#define BRUMELIN_OUTPUT_EXPORTS(X) X(setOutputColourSpace, brumelin_set_output_colour_space)
// and the full-resolution load and the exports' long edge.
#define BRUMELIN_SIZE_EXPORTS(X)                       \
  X(loadFullResolution, brumelin_load_full_resolution) \
  X(setOutputLongEdge, brumelin_set_output_long_edge)

#define BRUMELIN_ENGINE_EXPORTS(X, SETTER)         \
  X(init, brumelin_init)                           \
  X(shutdown, brumelin_shutdown)                   \
  X(createContext, brumelin_create_context)        \
  X(destroyContext, brumelin_destroy_context)      \
  X(lastError, brumelin_last_error)                \
  X(loadArw, brumelin_load_arw)                    \
  X(unload, brumelin_unload)                       \
  X(extractThumb, brumelin_extract_thumbnail)      \
  X(freeThumb, brumelin_free_thumb)                \
  X(pHash, brumelin_phash)                         \
  X(pHashSharpness, brumelin_phash_sharpness)      \
  X(thumbOrDecode, brumelin_thumbnail_or_decode)   \
  X(pHashOrDecode, brumelin_phash_or_decode)       \
  X(segmentSubject, brumelin_segment_subject)      \
  X(setBgBlur, brumelin_set_bg_blur)               \
  X(getMask, brumelin_get_mask)                    \
  X(exportSubjectPng, brumelin_export_subject_png) \
  X(getWidth, brumelin_get_width)                  \
  X(getHeight, brumelin_get_height)                \
  X(getPreview, brumelin_get_preview)              \
  BRUMELIN_LIGHT_SETTINGS(SETTER)                  \
  BRUMELIN_COLOR_SETTINGS(SETTER)                  \
  BRUMELIN_DETAIL_SETTINGS(SETTER)                 \
  BRUMELIN_PRESENCE_SETTINGS(SETTER)               \
  X(setToneCurve, brumelin_set_tone_curve)         \
  X(resetToneCurve, brumelin_reset_tone_curve)     \
  X(setHsl, brumelin_set_hsl)                      \
  X(setSplitToning, brumelin_set_split_toning)     \
  BRUMELIN_LENS_SETTINGS(SETTER)                   \
  X(setCrop, brumelin_set_crop)                    \
  BRUMELIN_ROTATION_SETTINGS(SETTER)               \
  BRUMELIN_PERSPECTIVE_SETTINGS(SETTER)            \
  X(setFlipH, brumelin_set_flip_h)                 \
  X(setFlipV, brumelin_set_flip_v)                 \
  BRUMELIN_EFFECT_SETTINGS(SETTER)                 \
  X(autoEnhance, brumelin_auto_enhance)            \
  X(autoWhiteBalance, brumelin_auto_white_balance) \
  X(autoExposure, brumelin_auto_exposure)          \
  X(autoStraighten, brumelin_auto_straighten)      \
  X(autoCrop, brumelin_auto_crop)                  \
  X(process, brumelin_process)                     \
  X(resetAdjustments, brumelin_reset_adjustments)  \
  X(exportJpeg, brumelin_export_jpeg)              \
  X(exportTiff, brumelin_export_tiff)              \
  X(exportPng, brumelin_export_png)                \
  BRUMELIN_OUTPUT_EXPORTS(X)                       \
  X(getHistogram, brumelin_get_histogram)          \
  X(getExif, brumelin_get_exif)                    \
  X(readFileExif, brumelin_read_file_exif)         \
  X(version, brumelin_version)                     \
  BRUMELIN_SIZE_EXPORTS(X)

// Exports beside the 68, bound as strictly as they are.
#define BRUMELIN_ADDED_EXPORTS(X)              \
  X(setLensProfile, brumelin_set_lens_profile) \
  X(getLensProfile, brumelin_get_lens_profile) \
  X(listLenses, brumelin_list_lenses)

namespace brumelin::app {

// One field per row of the settings list: set.exposure is brumelin_set_exposure.
struct SettingSetters {
#define BRUMELIN_SETTER_FIELD(name, ...) decltype(&::brumelin_set_##name) name = nullptr;
  BRUMELIN_DEVELOP_SETTINGS(BRUMELIN_SETTER_FIELD)
#undef BRUMELIN_SETTER_FIELD
};

// Addresses of the bound exports, one field per X row of the table above.
struct EngineExports {
#define BRUMELIN_EXPORT_FIELD(field, symbol) decltype(&::symbol) field = nullptr;
#define BRUMELIN_SETTER_IN_SET(...)
  BRUMELIN_ENGINE_EXPORTS(BRUMELIN_EXPORT_FIELD, BRUMELIN_SETTER_IN_SET)
  BRUMELIN_ADDED_EXPORTS(BRUMELIN_EXPORT_FIELD)
#undef BRUMELIN_SETTER_IN_SET
#undef BRUMELIN_EXPORT_FIELD
  SettingSetters set;
};

}  // namespace brumelin::app
