// Not built yet: these stages leave the image unchanged.
#include "pipeline/stages.h"

namespace brumelin {

void apply_vignette(cv::Mat&, const DevelopParams&) {}
void apply_grain(cv::Mat&, const DevelopParams&) {}

}  // namespace brumelin
