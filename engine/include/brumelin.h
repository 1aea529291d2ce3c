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

#include <stddef.h>
#include <stdint.h>

#if defined(BRUMELIN_BUILDING_ENGINE)
#define BRUMELIN_API __attribute__((visibility("default")))
#else
#define BRUMELIN_API
#endif

/* Result codes. Every int32 result is BRUMELIN_OK or one of the negatives
 * below; a family's own codes share values, each meaningful only for the
 * exports named beside it. */
#define BRUMELIN_OK 0
/* Any reported failure (its text in brumelin_last_error), and a null context
 * or a null required pointer (without a text). */
#define BRUMELIN_ERR (-1)
/* brumelin_segment_subject: the segmentation failed (the previous mask stays). */
#define BRUMELIN_ERR_SEGMENTATION_FAILED (-2)
/* brumelin_get_mask: the buffer is smaller than the mask. */
#define BRUMELIN_ERR_BUFFER_TOO_SMALL (-2)
/* brumelin_export_subject_png: the file could not be written. */
#define BRUMELIN_ERR_WRITE_FAILED (-2)
/* brumelin_extract_thumbnail, brumelin_phash: the raw has no embedded thumbnail. */
#define BRUMELIN_ERR_NO_THUMBNAIL (-2)
/* brumelin_extract_thumbnail, brumelin_phash: the thumbnail cannot be made. */
#define BRUMELIN_ERR_THUMBNAIL_UNUSABLE (-3)
/* brumelin_extract_thumbnail: no memory for the returned block. */
#define BRUMELIN_ERR_OUT_OF_MEMORY (-4)
/* brumelin_phash: the thumbnail decodes to an empty image. */
#define BRUMELIN_ERR_EMPTY_THUMBNAIL (-4)
/* brumelin_read_file_exif: the file carries no EXIF. */
#define BRUMELIN_ERR_NO_EXIF (-2)

/* brumelin_set_output_colour_space: no colour space has that number. */
#define BRUMELIN_ERR_UNKNOWN_COLOUR_SPACE (-2)

/* Output colour spaces of the exports (brumelin_set_output_colour_space). */
#define BRUMELIN_COLOUR_SPACE_SRGB 0
#define BRUMELIN_COLOUR_SPACE_ADOBE_RGB 1
#define BRUMELIN_COLOUR_SPACE_PROPHOTO_RGB 2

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

/* Export sizes (beside the exports above, whose contracts they leave alone).
 *
 * brumelin_load_full_resolution: loads like brumelin_load_arw with
 * previewScale 1 (same routes, result codes and messages; settings reset; a
 * failure keeps the previous photo), but without the long-edge cap: a raw
 * keeps its whole demosaiced sensor image, an ordinary image its own size.
 * Settings measured in pixels (sharpening radius, noise-reduction kernels,
 * the clarity, texture, dehaze and grain blurs) then act scaled by the
 * picture's long edge over the capped long edge brumelin_load_arw would give
 * (2000 for raws, 4096 for ordinary images), so that its renders look like
 * the editing size's, only sharper. brumelin_load_arw sets the scale back
 * to 1. IN path: caller-owned UTF-8, read during the call only. */
BRUMELIN_API int32_t brumelin_load_full_resolution(EngineContext* ctx, const char* path);
/* The longest edge, in pixels, of what the three image exports write: a
 * developed image with a longer edge is shrunk to it by area averaging, a
 * smaller one is written at its own size (never enlarged). 0 or less: the
 * developed image's own size, the default. Kept by the context until changed
 * (loads and resets leave it); never fails. */
BRUMELIN_API void brumelin_set_output_long_edge(EngineContext* ctx, int32_t pixels);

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
/* The colour space the three exports above write in (BRUMELIN_COLOUR_SPACE_*;
 * sRGB until set), kept by the context through loads, unloads and resets.
 * The developed picture's sRGB values are converted with relative
 * colorimetric intent (at 16 bits for 16-bit files; sRGB itself is written
 * unconverted), and the file carries that space's ICC profile: JPEG APP2
 * "ICC_PROFILE", PNG iCCP, TIFF tag 34675. A JPEG's copied EXIF says
 * ColorSpace 1 for sRGB, 0xFFFF (uncalibrated) otherwise. The color_space
 * argument of brumelin_export_tiff stays ignored. 0 ok; -1 null context (no
 * message); -2 unknown number (the setting stays as it was). */
BRUMELIN_API int32_t brumelin_set_output_colour_space(EngineContext* ctx, int32_t space);

/* Thumbnails. Raw files (any extension other than .jpg .jpeg .png .tif .tiff
 * .bmp .webp) give the camera's embedded preview: JPEG previews byte for byte,
 * 8-bit RGB bitmaps re-encoded as JPEG at their own size; ordinary images are
 * shrunk to at most 160 pixels on the long edge. IN path; OUT *out_bytes is a
 * block allocated by the engine that the caller must release with
 * brumelin_free_thumb, OUT *out_size its length. Needs no context; any thread.
 * 0 ok; -1 null argument, unreadable image or raw that cannot be opened;
 * -2 no embedded thumbnail; -3 thumbnail cannot be made; -4 out of memory
 * (then *out_bytes is null). */
BRUMELIN_API int32_t brumelin_extract_thumbnail(const char* path, uint8_t** out_bytes,
                                                int32_t* out_size);
/* Releases a block from brumelin_extract_thumbnail; null is allowed. */
BRUMELIN_API void brumelin_free_thumb(uint8_t* bytes);

/* Camera metadata of the loaded file, 336 bytes, little-endian, filled
 * entirely by the engine. Strings are NUL-terminated; absent numbers are 0,
 * absent coordinates NaN. */
typedef struct BrumelinExif {
  char make[64];        /* offset   0 */
  char model[64];       /* offset  64 */
  char lens[128];       /* offset 128 */
  float focal_length;   /* offset 256, millimetres */
  float aperture;       /* offset 260, f-number */
  float exposure_time;  /* offset 264, seconds */
  int32_t iso;          /* offset 268 */
  char date_time[32];   /* offset 272, "YYYY:MM:DD HH:MM:SS" */
  int32_t width;        /* offset 304 */
  int32_t height;       /* offset 308 */
  int32_t orientation;  /* offset 312; the raw decoder's code when taken from it */
  int32_t reserved;     /* offset 316, always 0 */
  double gps_latitude;  /* offset 320, decimal degrees, south negative */
  double gps_longitude; /* offset 328, decimal degrees, west negative */
} BrumelinExif;

#ifdef __cplusplus
static_assert(sizeof(BrumelinExif) == 336, "BrumelinExif is 336 bytes");
static_assert(offsetof(BrumelinExif, make) == 0);
static_assert(offsetof(BrumelinExif, model) == 64);
static_assert(offsetof(BrumelinExif, lens) == 128);
static_assert(offsetof(BrumelinExif, focal_length) == 256);
static_assert(offsetof(BrumelinExif, aperture) == 260);
static_assert(offsetof(BrumelinExif, exposure_time) == 264);
static_assert(offsetof(BrumelinExif, iso) == 268);
static_assert(offsetof(BrumelinExif, date_time) == 272);
static_assert(offsetof(BrumelinExif, width) == 304);
static_assert(offsetof(BrumelinExif, height) == 308);
static_assert(offsetof(BrumelinExif, orientation) == 312);
static_assert(offsetof(BrumelinExif, reserved) == 316);
static_assert(offsetof(BrumelinExif, gps_latitude) == 320);
static_assert(offsetof(BrumelinExif, gps_longitude) == 328);
#endif

/* Fills the caller-owned OUT record from the EXIF block of the loaded file,
 * or from the raw decoder's metadata when the file has none. 0 ok; -1 null
 * argument (no message) or nothing loaded ("no file loaded"). */
BRUMELIN_API int32_t brumelin_get_exif(EngineContext* ctx, BrumelinExif* record);

/* Added beside the 68: camera metadata of a file that need not load, read
 * from its EXIF block as brumelin_get_exif reads it (any format the engine
 * opens; a raw cut short still has its directories). IN path; OUT record,
 * caller-owned, filled entirely. Needs no context; any thread. 0 ok; -1 null
 * argument; -2 no EXIF in the file (the record is then all zeros with NaN
 * coordinates). */
BRUMELIN_API int32_t brumelin_read_file_exif(const char* path, BrumelinExif* record);

/* 64-bit DCT perceptual hash of a file (raws from their embedded preview).
 * IN path; OUT *out, 0 until a hash is computed. Needs no context; any thread.
 * 0 ok; -1 null argument, unreadable image or raw that cannot be opened;
 * -2 no embedded thumbnail; -3 thumbnail cannot be made; -4 thumbnail decodes
 * to an empty image. */
BRUMELIN_API int32_t brumelin_phash(const char* path, uint64_t* out);

/* The perceptual hash of brumelin_phash and the picture's sharpness, from the
 * one decode the hash is taken from: the variance of the Laplacian over the
 * middle half (each way) of the grey picture shrunk to 256 pixels on its long
 * edge. Higher is sharper; comparable between shots of one scene (a burst),
 * not an absolute measure. IN path; OUT *out_hash and *out_sharpness, 0 until
 * computed. Needs no context; any thread. The picture and the result codes
 * are those of brumelin_phash_or_decode (below). */
BRUMELIN_API int32_t brumelin_phash_sharpness(const char* path, uint64_t* out_hash,
                                              double* out_sharpness);
/* A thumbnail and a hash for every photo that decodes. As
 * brumelin_extract_thumbnail and brumelin_phash, except where a raw has no
 * usable embedded preview (their -2, -3 and -4): the picture then comes from
 * the raw's own pixels, a half-size decode in the raw decoder program (a
 * second rather than milliseconds), shrunk to long_edge (clamped to
 * 16..2048), which also caps ordinary images; an embedded preview still comes
 * byte for byte. Thumbnails are JPEG; release the OUT block with
 * brumelin_free_thumb. Needs no context; any thread. 0 ok; -1 null argument,
 * unreadable image, raw that cannot be opened or decoded; -4 out of memory. */
BRUMELIN_API int32_t brumelin_thumbnail_or_decode(const char* path, int32_t long_edge,
                                                  uint8_t** out_bytes, int32_t* out_size);
BRUMELIN_API int32_t brumelin_phash_or_decode(const char* path, uint64_t* out);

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
BRUMELIN_API void brumelin_set_crop(EngineContext* ctx, float x, float y, float width,
                                    float height);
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

/* Lens profiles from the lensfun database (Debian's liblensfun-data-v1,
 * found where lensfun looks by itself, or in the folder named by
 * BRUMELIN_LENSFUN_DB). The camera and lens come from the loaded photo's
 * EXIF (maker, model, LensModel, focal length, aperture). A database that is
 * missing or does not know the lens corrects nothing and says so. */

/* brumelin_get_lens_profile's status. */
#define BRUMELIN_LENS_NO_PROFILE 0
#define BRUMELIN_LENS_FOUND 1
#define BRUMELIN_LENS_NO_DATABASE 2

typedef struct BrumelinLensProfile {
  int32_t status;     /* one of BRUMELIN_LENS_* */
  float focal_length; /* from EXIF, millimetres; 0 when unknown */
  char lens[128];     /* what the photo calls its lens: LensModel, else the
                         camera's make and model; empty when EXIF says nothing */
  char profile[128];  /* the database's name of the lens found; empty when none */
} BrumelinLensProfile;

#ifdef __cplusplus
static_assert(sizeof(BrumelinLensProfile) == 264, "BrumelinLensProfile is 264 bytes");
#endif

/* on: correct distortion, lateral chromatic aberration and vignetting from
 * the profile before the manual lens settings. IN lens: the database's name
 * of the lens to use instead of the one EXIF names; null or "" for EXIF's.
 * Stored (copied) like every setter's value. */
BRUMELIN_API void brumelin_set_lens_profile(EngineContext* ctx, int32_t on, const char* lens);
/* Fills the caller-owned OUT record with the profile the loaded photo's own
 * EXIF finds (the chosen lens of brumelin_set_lens_profile aside). 0 ok; -1
 * null argument (no message) or nothing loaded ("no file loaded"). */
BRUMELIN_API int32_t brumelin_get_lens_profile(EngineContext* ctx, BrumelinLensProfile* profile);
/* The database's lenses of the loaded photo's maker that fit its camera, by
 * name, each NUL-terminated, into the caller-owned OUT buffer of `size`
 * bytes (null with size 0 asks for the size). Returns the bytes the whole
 * list takes (0: none known; a list that does not fit is not written), or
 * -1 for a null context or nothing loaded ("no file loaded"). */
BRUMELIN_API int32_t brumelin_list_lenses(EngineContext* ctx, char* buffer, int32_t size);

#ifdef __cplusplus
}
#endif

#endif /* BRUMELIN_H */
