// The loaded photo's lens profile: what its EXIF finds in the database, and
// the correction the pipeline applies when the "Lens profile" switch is on.
#pragma once

#include "context.h"
#include "lens/lens_database.h"

namespace brumelin {

// Camera, lens and exposure as the loaded file's EXIF (or the raw decoder)
// gives them.
LensQuery lens_query_of(const EngineContext& ctx);

// Sets ctx.params.lens_correction for the run about to start: the profile of
// the loaded file under the chosen lens while the switch is on, else none.
void resolve_lens_profile(EngineContext& ctx);

}  // namespace brumelin
