// The per-photo record behind every EngineContext pointer, and the one pixel
// representation (16-bit RGBA) the engine keeps.
#pragma once

#include <opencv2/core.hpp>
#include <optional>
#include <string>

#include "develop_params.h"

namespace brumelin {

// 16-bit, four channels, red-green-blue-alpha. Throws std::invalid_argument
// for any input that is not 8/16-bit with 3/4 channels.
cv::Mat to_image_buffer(const cv::Mat& input);

struct LoadedImage {
  cv::Mat pixels;  // ImageBuffer after base curve and downscaling
  int width = 0;
  int height = 0;
  float iso = 0;
  float shutter = 0;
  float aperture = 0;
  float focal_length = 0;
  char make[64] = {};
  char model[64] = {};
  int flip = 0;
  std::string error;
};

}  // namespace brumelin

struct EngineContext {
  brumelin::LoadedImage image;
  cv::Mat source;
  cv::Mat developed;
  brumelin::DevelopParams params;
  bool processed = false;
  std::string last_error;
  std::string file_path;
  cv::Mat mask;
  float bg_blur = 0;
  bool mask_valid = false;
  int32_t output_colour_space = 0;  // BRUMELIN_COLOUR_SPACE_*; kept across photos
  // The lens profile of the loaded file under the chosen lens, looked up once
  // per file and choice (lens/lens_profile.cpp).
  std::string lens_lookup_key;
  std::optional<brumelin::LensCorrection> lens_lookup;
  // The loaded picture's long edge over the editing size's: 1 after
  // brumelin_load_arw, more after a full-resolution load of a larger photo.
  float pixel_scale = 1.0f;
  // The exports' longest edge; 0 writes the developed image's own size.
  int output_long_edge = 0;

  bool has_image() const { return !image.pixels.empty() || !source.empty(); }
  // The photo as loaded: the raw decode when there is one, else the ordinary image.
  const cv::Mat& loaded_pixels() const { return image.pixels.empty() ? source : image.pixels; }
  void fail(std::string message) { last_error = std::move(message); }
  // The settings as the pipeline reads them for the loaded picture's size.
  brumelin::DevelopParams render_params() const {
    brumelin::DevelopParams p = params;
    p.pixel_scale = pixel_scale;
    return p;
  }
};
