// brumelin_set_lens_profile, brumelin_get_lens_profile and
// brumelin_list_lenses, and the per-photo lookup the pipeline's profile
// correction runs on.
#include "lens/lens_profile.h"

#include <cstdio>
#include <cstring>

#include "brumelin.h"
#include "firewall.h"
#include "io/exif_reader.h"
#include "io/maker_note_lens.h"

namespace brumelin {

// Links the loaded photo to the lens database, for the pipeline and for the exported calls.
// lens_query_of builds the query, taking the loaded image's own data when the file's EXIF cannot
// be read and the maker note when EXIF leaves the lens blank. resolve_lens_profile runs it with
// the chosen lens and keeps the answer in the context, while brumelin_get_lens_profile and
// brumelin_list_lenses query afresh and leave that choice out. The setter only records the switch
// and the lens, which take effect at the next resolve_lens_profile.
LensQuery lens_query_of(const EngineContext& ctx) {
  BrumelinExif exif;
  if (!read_exif_file(ctx.file_path, exif)) exif_from_loaded_image(ctx.image, exif);
  LensQuery query{exif.make, exif.model, exif.lens, exif.focal_length, exif.aperture};
  if (trimmed(query.lens).empty()) query.lens = maker_note_lens_model(ctx.file_path);
  return query;
}

void resolve_lens_profile(EngineContext& ctx) {
  ctx.params.lens_correction.reset();
  if (ctx.params.lens_profile == 0 || ctx.file_path.empty()) return;
  // A NUL cannot be part of either, so the key tells every pair apart.
  std::string key = ctx.file_path + '\0' + ctx.params.lens_profile_lens;
  // A lookup that found nothing is remembered too, and switching the profile off keeps the
  // remembered one, so neither costs a new EXIF read on the next run.
  if (key != ctx.lens_lookup_key) {
    ctx.lens_lookup =
        LensDatabase::shared().find(lens_query_of(ctx), ctx.params.lens_profile_lens).correction;
    // Stored after the lookup: if that throws, the old key still describes the old result and the
    // next run tries again.
    ctx.lens_lookup_key = std::move(key);
  }
  ctx.params.lens_correction = ctx.lens_lookup;
}

namespace {

// What the photo calls its lens: LensModel, else (fixed-lens cameras) the camera.
std::string described_lens(const LensQuery& query) {
  const std::string lens = trimmed(query.lens);
  if (!lens.empty()) return lens;
  const std::string make = trimmed(query.make);
  // Only the maker's first word is compared: "OLYMPUS CORPORATION" with "E-M1" shares no prefix
  // and gives "OLYMPUS CORPORATION E-M1".
  const std::string model = trimmed(query.model);
  // "Canon" + "Canon PowerShot SX60 HS" would say the maker twice.
  if (make.empty() || model.rfind(make.substr(0, make.find(' ')), 0) == 0) return model;
  return model.empty() ? make : make + " " + model;
}

int32_t status_code(LensMatch::Status status) {
  switch (status) {
    case LensMatch::Status::found:
      return BRUMELIN_LENS_FOUND;
    case LensMatch::Status::no_database:
      return BRUMELIN_LENS_NO_DATABASE;
    default:
      return BRUMELIN_LENS_NO_PROFILE;
  }
}

bool require_file(EngineContext& ctx) {
  if (!ctx.file_path.empty()) return true;
  ctx.fail("no file loaded");
  return false;
}

}  // namespace

}  // namespace brumelin

using brumelin::guarded;
using brumelin::guarded_void;

extern "C" {

void brumelin_set_lens_profile(EngineContext* ctx, int32_t on, const char* lens) {
  if (!ctx) return;
  ctx->params.lens_profile = on;
  // A null `lens` clears the choice, so the lookup goes back to the EXIF name.
  guarded_void([&] { ctx->params.lens_profile_lens = lens ? lens : ""; });
}

int32_t brumelin_get_lens_profile(EngineContext* ctx, BrumelinLensProfile* profile) {
  if (!ctx || !profile) return BRUMELIN_ERR;
  return guarded(ctx, [&]() -> int32_t {
    if (!brumelin::require_file(*ctx)) return BRUMELIN_ERR;
    const brumelin::LensQuery query = brumelin::lens_query_of(*ctx);
    const brumelin::LensMatch match = brumelin::LensDatabase::shared().find(query);
    std::memset(profile, 0, sizeof *profile);
    profile->status = brumelin::status_code(match.status);
    // The shot's own focal length: it stays 0 when EXIF has none, even if the match used a
    // prime's.
    profile->focal_length = query.focal_length > 0 ? query.focal_length : 0;
    std::snprintf(profile->lens, sizeof profile->lens, "%s",
                  brumelin::described_lens(query).c_str());
    std::snprintf(profile->profile, sizeof profile->profile, "%s", match.profile_name.c_str());
    return BRUMELIN_OK;
  });
}

// Returns the bytes needed, each name's closing NUL included: "AB" and "C" need 5. A null or too
// small buffer is left untouched, so a caller can ask for the size first.
int32_t brumelin_list_lenses(EngineContext* ctx, char* buffer, int32_t size) {
  if (!ctx) return BRUMELIN_ERR;
  return guarded(ctx, [&]() -> int32_t {
    if (!brumelin::require_file(*ctx)) return BRUMELIN_ERR;
    std::string list;
    for (const std::string& name :
         brumelin::LensDatabase::shared().maker_lenses(brumelin::lens_query_of(*ctx)))
      list.append(name).push_back('\0');
    const auto needed = static_cast<int32_t>(list.size());
    if (buffer && size >= needed) std::memcpy(buffer, list.data(), list.size());
    return needed;
  });
}

}  // extern "C"
