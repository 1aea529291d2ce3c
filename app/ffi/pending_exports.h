// Declarations of the exports still on their way into the engine header.
#pragma once

#include <stdint.h>

#include "brumelin.h"

extern "C" {
// A pointer parameter needs only this declaration; code that creates a record needs the full
// definition.
struct BrumelinExif;
// The block stored in out_bytes belongs to the engine's allocator and goes back through
// brumelin_free_thumb, not free or delete.
int32_t brumelin_extract_thumbnail(const char* path, uint8_t** out_bytes, int32_t* out_size);
void brumelin_free_thumb(uint8_t* bytes);
int32_t brumelin_get_exif(EngineContext* ctx, BrumelinExif* record);
int32_t brumelin_phash(const char* path, uint64_t* out);
int32_t brumelin_segment_subject(EngineContext* ctx, float x, float y);
int32_t brumelin_get_mask(EngineContext* ctx, uint8_t* buffer, int32_t size);
int32_t brumelin_export_subject_png(EngineContext* ctx, const char* path);
// Takes no length; NativeBridge::autoEnhance supplies room for 32 floats.
int32_t brumelin_auto_enhance(EngineContext* ctx, float* result);
int32_t brumelin_auto_white_balance(EngineContext* ctx, float* kelvin, float* tint);
int32_t brumelin_auto_exposure(EngineContext* ctx, float* exposure);
int32_t brumelin_auto_straighten(EngineContext* ctx, float* degrees);
int32_t brumelin_auto_crop(EngineContext* ctx, float* x, float* y, float* width, float* height);
}
