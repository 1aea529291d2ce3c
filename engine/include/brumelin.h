/* brumelin engine: flat C interface.
 *
 * Conventions: int32 results are 0 on success and negative on failure; the
 * text of a reported failure is read with brumelin_last_error(ctx). Paths are
 * NUL-terminated UTF-8. Every pointer parameter says who owns it: IN pointers
 * stay the caller's and are only read during the call; OUT buffers are
 * caller-owned and only written. A context may be used from one thread at a
 * time. No C++ exception ever leaves these functions. */
#ifndef BRUMELIN_H
#define BRUMELIN_H

#include <stdint.h>

#if defined(BRUMELIN_BUILDING_ENGINE)
#define BRUMELIN_API __attribute__((visibility("default")))
#else
#define BRUMELIN_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct EngineContext EngineContext;

/* Lifecycle */
BRUMELIN_API int32_t brumelin_init(void);
BRUMELIN_API void brumelin_shutdown(void);
/* Static string, never freed. */
BRUMELIN_API const char* brumelin_version(void);
/* Returns null when allocation fails. Free with brumelin_destroy_context. */
BRUMELIN_API EngineContext* brumelin_create_context(void);
BRUMELIN_API void brumelin_destroy_context(EngineContext* ctx);
/* Points into the context; valid until the next failure or destruction. */
BRUMELIN_API const char* brumelin_last_error(EngineContext* ctx);
BRUMELIN_API int32_t brumelin_get_width(EngineContext* ctx);
BRUMELIN_API int32_t brumelin_get_height(EngineContext* ctx);
BRUMELIN_API void brumelin_unload(EngineContext* ctx);
BRUMELIN_API void brumelin_reset_adjustments(EngineContext* ctx);

/* Loading: raw files through the raw decoder, .jpg .jpeg .png .tif .tiff .bmp
 * .webp through the image decoder. previewScale is clamped to 1..4. */
BRUMELIN_API int32_t brumelin_load_arw(EngineContext* ctx, const char* path, int32_t previewScale);

/* Rendering */
BRUMELIN_API int32_t brumelin_process(EngineContext* ctx);
/* OUT buffer: caller-owned, at least width*height*4 bytes of RGBA. */
BRUMELIN_API int32_t brumelin_get_preview(EngineContext* ctx, uint8_t* buffer, int32_t size);
/* OUT arrays: four caller-owned uint32[256]. */
BRUMELIN_API int32_t brumelin_get_histogram(EngineContext* ctx, uint32_t* red, uint32_t* green,
                                            uint32_t* blue, uint32_t* luminance);

/* Export encoders; the output path's extension picks the file format. */
BRUMELIN_API int32_t brumelin_export_jpeg(EngineContext* ctx, const char* path, int32_t quality,
                                          int32_t flag, int32_t embed_exif);
BRUMELIN_API int32_t brumelin_export_png(EngineContext* ctx, const char* path, int32_t bit_depth,
                                         int32_t embed_exif);
BRUMELIN_API int32_t brumelin_export_tiff(EngineContext* ctx, const char* path, int32_t color_space,
                                          int32_t embed_exif);

/* Develop settings. Setters store values unchanged and never fail. */
BRUMELIN_API void brumelin_set_exposure(EngineContext* ctx, float value);
BRUMELIN_API void brumelin_set_brightness(EngineContext* ctx, float value);
BRUMELIN_API void brumelin_set_contrast(EngineContext* ctx, float value);
BRUMELIN_API void brumelin_set_highlights(EngineContext* ctx, float value);
BRUMELIN_API void brumelin_set_shadows(EngineContext* ctx, float value);
BRUMELIN_API void brumelin_set_whites(EngineContext* ctx, float value);
BRUMELIN_API void brumelin_set_blacks(EngineContext* ctx, float value);
BRUMELIN_API void brumelin_set_temperature(EngineContext* ctx, float value);
BRUMELIN_API void brumelin_set_tint(EngineContext* ctx, float value);
BRUMELIN_API void brumelin_set_saturation(EngineContext* ctx, float value);
BRUMELIN_API void brumelin_set_vibrance(EngineContext* ctx, float value);
BRUMELIN_API void brumelin_set_sharpening_amount(EngineContext* ctx, float value);
BRUMELIN_API void brumelin_set_sharpening_radius(EngineContext* ctx, float value);
BRUMELIN_API void brumelin_set_sharpening_threshold(EngineContext* ctx, float value);
BRUMELIN_API void brumelin_set_nr_luminance(EngineContext* ctx, float value);
BRUMELIN_API void brumelin_set_nr_color(EngineContext* ctx, float value);
BRUMELIN_API void brumelin_set_clarity(EngineContext* ctx, float value);
BRUMELIN_API void brumelin_set_texture(EngineContext* ctx, float value);
BRUMELIN_API void brumelin_set_dehaze(EngineContext* ctx, float value);
BRUMELIN_API void brumelin_set_distortion(EngineContext* ctx, float value);
BRUMELIN_API void brumelin_set_ca_correction(EngineContext* ctx, float value);
BRUMELIN_API void brumelin_set_lens_vignette(EngineContext* ctx, float value);
BRUMELIN_API void brumelin_set_defringe(EngineContext* ctx, float value);
BRUMELIN_API void brumelin_set_crop(EngineContext* ctx, float x, float y, float width, float height);
BRUMELIN_API void brumelin_set_rotation(EngineContext* ctx, float value);
BRUMELIN_API void brumelin_set_perspective_h(EngineContext* ctx, float value);
BRUMELIN_API void brumelin_set_perspective_v(EngineContext* ctx, float value);
BRUMELIN_API void brumelin_set_flip_h(EngineContext* ctx, int32_t on);
BRUMELIN_API void brumelin_set_flip_v(EngineContext* ctx, int32_t on);
BRUMELIN_API void brumelin_set_vignette_amount(EngineContext* ctx, float value);
BRUMELIN_API void brumelin_set_vignette_midpoint(EngineContext* ctx, float value);
BRUMELIN_API void brumelin_set_vignette_roundness(EngineContext* ctx, float value);
BRUMELIN_API void brumelin_set_grain_amount(EngineContext* ctx, float value);
BRUMELIN_API void brumelin_set_grain_size(EngineContext* ctx, float value);
/* band 0..7: red, orange, yellow, green, aqua, blue, purple, magenta. */
BRUMELIN_API void brumelin_set_hsl(EngineContext* ctx, int32_t band, float hue, float saturation,
                                   float luminance);
/* zone 0: highlights (and balance); any other zone: shadows. */
BRUMELIN_API void brumelin_set_split_toning(EngineContext* ctx, int32_t zone, float hue,
                                            float saturation, float balance);
/* Clamped to 0..100; NaN becomes 100. */
BRUMELIN_API void brumelin_set_bg_blur(EngineContext* ctx, float value);

/* Tone curve: channel 0 master, 1 red, 2 green, 3 blue. IN points: 2*count
 * floats x0,y0,x1,y1,...; copied. */
BRUMELIN_API void brumelin_set_tone_curve(EngineContext* ctx, int32_t channel, const float* points,
                                          int32_t count);
BRUMELIN_API void brumelin_reset_tone_curve(EngineContext* ctx, int32_t channel);

/* Subject segmentation. Hint x, y: fractions of the width and height; a
 * negative value means the centre on that axis. Returns -2 when the
 * segmentation fails (the previous mask stays). */
BRUMELIN_API int32_t brumelin_segment_subject(EngineContext* ctx, float x, float y);
/* OUT buffer: caller-owned, at least mask width*height bytes (the loaded
 * image's size); -2 when it is smaller. */
BRUMELIN_API int32_t brumelin_get_mask(EngineContext* ctx, uint8_t* buffer, int32_t size);
/* Writes the developed photo with the subject mask as alpha; -2 on a failed write. */
BRUMELIN_API int32_t brumelin_export_subject_png(EngineContext* ctx, const char* path);

/* Automatic adjustments: suggestions from the photo as loaded; the context is
 * not changed. OUT result: caller-owned block of 32 floats. */
BRUMELIN_API int32_t brumelin_auto_enhance(EngineContext* ctx, float* result);
/* OUT kelvin and tint. */
BRUMELIN_API int32_t brumelin_auto_white_balance(EngineContext* ctx, float* kelvin, float* tint);
/* OUT exposure in stops, -0.25..1. */
BRUMELIN_API int32_t brumelin_auto_exposure(EngineContext* ctx, float* exposure);
/* OUT rotation in degrees, -45..45; 0 when no usable line is found. */
BRUMELIN_API int32_t brumelin_auto_straighten(EngineContext* ctx, float* degrees);
/* OUT crop rectangle in fractions of the frame. */
BRUMELIN_API int32_t brumelin_auto_crop(EngineContext* ctx, float* x, float* y, float* width,
                                        float* height);

#ifdef __cplusplus
}
#endif

#endif /* BRUMELIN_H */
