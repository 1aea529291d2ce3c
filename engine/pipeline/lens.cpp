// Not built yet: these stages leave the image unchanged.
#include "pipeline/stages.h"

namespace brumelin {

void apply_lens_corrections(cv::Mat&, const DevelopParams&) {}

}  // namespace brumelin
