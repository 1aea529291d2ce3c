// Not built yet: these stages leave the image unchanged.
#include "pipeline/stages.h"

namespace brumelin {

void apply_tone_curve(cv::Mat&, const DevelopParams&) {}

}  // namespace brumelin
