// Not built yet: these stages leave the image unchanged.
#include "pipeline/stages.h"

namespace brumelin {

void apply_clarity_texture(cv::Mat&, const DevelopParams&) {}
void apply_dehaze(cv::Mat&, const DevelopParams&) {}
void apply_noise_reduction(cv::Mat&, const DevelopParams&) {}
void apply_sharpening(cv::Mat&, const DevelopParams&) {}

}  // namespace brumelin
