// The 68 functions of the engine library, in the order they are looked up.
// Each row names the bridge's field and the exported symbol; the signature
// comes from the engine's own header, so the two can never disagree.
#pragma once

#include "brumelin.h"

#define BRUMELIN_ENGINE_EXPORTS(X)                           \
  X(init, brumelin_init)                                     \
  X(shutdown, brumelin_shutdown)                             \
  X(createContext, brumelin_create_context)                  \
  X(destroyContext, brumelin_destroy_context)                \
  X(lastError, brumelin_last_error)                          \
  X(loadArw, brumelin_load_arw)                              \
  X(unload, brumelin_unload)                                 \
  X(extractThumb, brumelin_extract_thumbnail)                \
  X(freeThumb, brumelin_free_thumb)                          \
  X(pHash, brumelin_phash)                                   \
  X(segmentSubject, brumelin_segment_subject)                \
  X(setBgBlur, brumelin_set_bg_blur)                         \
  X(getMask, brumelin_get_mask)                              \
  X(exportSubjectPng, brumelin_export_subject_png)           \
  X(getWidth, brumelin_get_width)                            \
  X(getHeight, brumelin_get_height)                          \
  X(getPreview, brumelin_get_preview)                        \
  X(setExposure, brumelin_set_exposure)                      \
  X(setBrightness, brumelin_set_brightness)                  \
  X(setContrast, brumelin_set_contrast)                      \
  X(setHighlights, brumelin_set_highlights)                  \
  X(setShadows, brumelin_set_shadows)                        \
  X(setWhites, brumelin_set_whites)                          \
  X(setBlacks, brumelin_set_blacks)                          \
  X(setTemperature, brumelin_set_temperature)                \
  X(setTint, brumelin_set_tint)                              \
  X(setSaturation, brumelin_set_saturation)                  \
  X(setVibrance, brumelin_set_vibrance)                      \
  X(setSharpeningAmount, brumelin_set_sharpening_amount)     \
  X(setSharpeningRadius, brumelin_set_sharpening_radius)     \
  X(setSharpeningThreshold, brumelin_set_sharpening_threshold) \
  X(setNrLuminance, brumelin_set_nr_luminance)               \
  X(setNrColor, brumelin_set_nr_color)                       \
  X(setClarity, brumelin_set_clarity)                        \
  X(setTexture, brumelin_set_texture)                        \
  X(setDehaze, brumelin_set_dehaze)                          \
  X(setToneCurve, brumelin_set_tone_curve)                   \
  X(resetToneCurve, brumelin_reset_tone_curve)               \
  X(setHsl, brumelin_set_hsl)                                \
  X(setSplitToning, brumelin_set_split_toning)               \
  X(setDistortion, brumelin_set_distortion)                  \
  X(setCaCorrection, brumelin_set_ca_correction)             \
  X(setLensVignette, brumelin_set_lens_vignette)             \
  X(setDefringe, brumelin_set_defringe)                      \
  X(setCrop, brumelin_set_crop)                              \
  X(setRotation, brumelin_set_rotation)                      \
  X(setPerspectiveH, brumelin_set_perspective_h)             \
  X(setPerspectiveV, brumelin_set_perspective_v)             \
  X(setFlipH, brumelin_set_flip_h)                           \
  X(setFlipV, brumelin_set_flip_v)                           \
  X(setVignetteAmount, brumelin_set_vignette_amount)         \
  X(setVignetteMidpoint, brumelin_set_vignette_midpoint)     \
  X(setVignetteRoundness, brumelin_set_vignette_roundness)   \
  X(setGrainAmount, brumelin_set_grain_amount)               \
  X(setGrainSize, brumelin_set_grain_size)                   \
  X(autoEnhance, brumelin_auto_enhance)                      \
  X(autoWhiteBalance, brumelin_auto_white_balance)           \
  X(autoExposure, brumelin_auto_exposure)                    \
  X(autoStraighten, brumelin_auto_straighten)                \
  X(autoCrop, brumelin_auto_crop)                            \
  X(process, brumelin_process)                               \
  X(resetAdjustments, brumelin_reset_adjustments)            \
  X(exportJpeg, brumelin_export_jpeg)                        \
  X(exportTiff, brumelin_export_tiff)                        \
  X(exportPng, brumelin_export_png)                          \
  X(getHistogram, brumelin_get_histogram)                    \
  X(getExif, brumelin_get_exif)                              \
  X(version, brumelin_version)

namespace brumelin::app {

// Addresses of the bound exports, one field per row of the table above.
struct EngineExports {
#define BRUMELIN_EXPORT_FIELD(field, symbol) decltype(&::symbol) field = nullptr;
  BRUMELIN_ENGINE_EXPORTS(BRUMELIN_EXPORT_FIELD)
#undef BRUMELIN_EXPORT_FIELD
};

}  // namespace brumelin::app
