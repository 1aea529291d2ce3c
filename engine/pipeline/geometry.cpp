// Not built yet: these stages leave the image unchanged.
#include "pipeline/stages.h"

namespace brumelin {

void apply_geometry(cv::Mat&, const DevelopParams&) {}

}  // namespace brumelin
