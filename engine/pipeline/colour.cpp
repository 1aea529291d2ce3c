// Not built yet: these stages leave the image unchanged.
#include "pipeline/stages.h"

namespace brumelin {

void apply_white_balance(cv::Mat&, const DevelopParams&) {}
void apply_saturation_vibrance(cv::Mat&, const DevelopParams&) {}
void apply_hsl(cv::Mat&, const DevelopParams&) {}
void apply_split_toning(cv::Mat&, const DevelopParams&) {}

}  // namespace brumelin
