// Developer tool: load a photo, apply settings from the command line, export.
//   brumelin-cli develop IN OUT [--scale N] [--quality Q] [--no-exif] [--set name=value ...]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "brumelin.h"

namespace {

using FloatSetter = void (*)(EngineContext*, float);

const std::map<std::string, FloatSetter>& setters() {
  static const std::map<std::string, FloatSetter> table = {
      {"exposure", brumelin_set_exposure},
      {"brightness", brumelin_set_brightness},
      {"contrast", brumelin_set_contrast},
      {"highlights", brumelin_set_highlights},
      {"shadows", brumelin_set_shadows},
      {"whites", brumelin_set_whites},
      {"blacks", brumelin_set_blacks},
      {"temperature", brumelin_set_temperature},
      {"tint", brumelin_set_tint},
      {"saturation", brumelin_set_saturation},
      {"vibrance", brumelin_set_vibrance},
      {"sharpening_amount", brumelin_set_sharpening_amount},
      {"sharpening_radius", brumelin_set_sharpening_radius},
      {"sharpening_threshold", brumelin_set_sharpening_threshold},
      {"nr_luminance", brumelin_set_nr_luminance},
      {"nr_color", brumelin_set_nr_color},
      {"clarity", brumelin_set_clarity},
      {"texture", brumelin_set_texture},
      {"dehaze", brumelin_set_dehaze},
      {"distortion", brumelin_set_distortion},
      {"ca_correction", brumelin_set_ca_correction},
      {"lens_vignette", brumelin_set_lens_vignette},
      {"defringe", brumelin_set_defringe},
      {"rotation", brumelin_set_rotation},
      {"perspective_h", brumelin_set_perspective_h},
      {"perspective_v", brumelin_set_perspective_v},
      {"vignette_amount", brumelin_set_vignette_amount},
      {"vignette_midpoint", brumelin_set_vignette_midpoint},
      {"vignette_roundness", brumelin_set_vignette_roundness},
      {"grain_amount", brumelin_set_grain_amount},
      {"grain_size", brumelin_set_grain_size},
  };
  return table;
}

int usage() {
  std::fprintf(stderr,
               "usage: brumelin-cli develop IN OUT [--scale N] [--quality Q] [--no-exif]"
               " [--set name=value ...]\n"
               "OUT's extension (.jpeg .png .tiff) picks the format.\n");
  return 2;
}

bool apply_setting(EngineContext* ctx, const char* assignment) {
  const char* eq = std::strchr(assignment, '=');
  if (!eq) return false;
  const std::string name(assignment, eq);
  char* end = nullptr;
  const float value = std::strtof(eq + 1, &end);
  if (end == eq + 1 || *end != '\0') return false;
  auto it = setters().find(name);
  if (it == setters().end()) return false;
  it->second(ctx, value);
  return true;
}

bool ends_with(const std::string& s, const char* suffix) {
  const size_t n = std::strlen(suffix);
  return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}

int develop(int argc, char** argv) {
  if (argc < 4) return usage();
  const std::string in = argv[2], out = argv[3];
  int scale = 1, quality = 92, exif = 1;
  EngineContext* ctx = brumelin_create_context();
  if (!ctx) return 1;
  int rc = 0;
  // Defaults first; a load resets settings, so --set values are applied after it.
  std::map<std::string, std::string> pending;
  for (int i = 4; i < argc && rc == 0; ++i) {
    const std::string arg = argv[i];
    if (arg == "--scale" && i + 1 < argc) scale = std::atoi(argv[++i]);
    else if (arg == "--quality" && i + 1 < argc) quality = std::atoi(argv[++i]);
    else if (arg == "--no-exif") exif = 0;
    else if (arg == "--set" && i + 1 < argc) pending[argv[i + 1]] = argv[i + 1], ++i;
    else rc = usage();
  }
  if (rc == 0 && brumelin_load_arw(ctx, in.c_str(), scale) != 0) {
    std::fprintf(stderr, "%s: %s\n", in.c_str(), brumelin_last_error(ctx));
    rc = 1;
  }
  if (rc == 0) brumelin_set_temperature(ctx, 6500);
  for (const auto& [assignment, _] : pending)
    if (rc == 0 && !apply_setting(ctx, assignment.c_str())) {
      std::fprintf(stderr, "bad setting: %s\n", assignment.c_str());
      rc = 2;
    }
  if (rc == 0) {
    int result;
    if (ends_with(out, ".png")) result = brumelin_export_png(ctx, out.c_str(), 16, exif);
    else if (ends_with(out, ".tiff") || ends_with(out, ".tif"))
      result = brumelin_export_tiff(ctx, out.c_str(), 0, exif);
    else result = brumelin_export_jpeg(ctx, out.c_str(), quality, 1, exif);
    if (result != 0) {
      std::fprintf(stderr, "%s: %s\n", out.c_str(), brumelin_last_error(ctx));
      rc = 1;
    }
  }
  brumelin_destroy_context(ctx);
  return rc;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], "develop") == 0) return develop(argc, argv);
  return usage();
}
