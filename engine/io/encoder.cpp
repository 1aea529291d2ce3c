// The three image exports and the EXIF copy into exported JPEGs.
#include "io/encoder.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <optional>

#include "brumelin.h"
#include "firewall.h"
#include "io/colour_profile.h"
#include "io/exif_block.h"
#include "io/file_writer.h"
#include "io/icc_embed.h"
#include "io/image_codecs.h"
#include "io/image_decode.h"
#include "io/jpeg_encoder.h"
#include "pipeline/develop.h"
#include "render.h"

namespace brumelin {

namespace {

bool is_jpeg_extension(std::string extension) {
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  return extension == ".jpg" || extension == ".jpeg" || extension == ".jpe";
}

// A JPEG asked for with no setting but its quality is encoded here, in
// bands on every thread; OpenCV's encoder's default quality is 95.
std::optional<int> jpeg_quality_of(const std::vector<int>& params) {
  if (params.empty()) return 95;
  if (params.size() == 2 && params[0] == cv::IMWRITE_JPEG_QUALITY) return params[1];
  return std::nullopt;
}

}  // namespace

std::vector<uint8_t> encode_for(const std::string& path, const cv::Mat& img,
                                const std::vector<int>& params) {
  const size_t dot = path.rfind('.');
  if (dot == std::string::npos) return {};
  const std::string extension = path.substr(dot);
  if (const std::optional<int> quality = jpeg_quality_of(params);
      quality && is_jpeg_extension(extension) && img.depth() == CV_8U)
    return encode_jpeg(img, *quality);
  std::vector<uint8_t> bytes;
  try {
    if (!codec_encode(extension, img, bytes, params)) return {};
  } catch (const cv::Exception&) {
    return {};  // no encoder for this extension
  }
  return bytes;
}

bool encode_and_write(const std::string& path, const cv::Mat& img, const std::vector<int>& params) {
  const std::vector<uint8_t> bytes = encode_for(path, img, params);
  return !bytes.empty() && write_file_atomically(path, bytes);
}

std::vector<uint8_t> splice_exif(const std::vector<uint8_t>& jpeg,
                                 const std::vector<uint8_t>& exif_block) {
  if (jpeg.size() < 4 || jpeg[0] != 0xFF || jpeg[1] != 0xD8) return {};
  size_t pos = 2;
  if (jpeg.size() > 5) {
    while (pos + 3 < jpeg.size() && jpeg[pos] == 0xFF &&
           (jpeg[pos + 1] == 0xE0 || jpeg[pos + 1] == 0xE1)) {
      const size_t length = (size_t{jpeg[pos + 2]} << 8) | jpeg[pos + 3];
      const size_t next = pos + 2 + length;
      if (next > jpeg.size()) break;  // a length past the end: keep the bytes as they are
      pos = next;
      if (pos + 4 > jpeg.size()) break;
    }
  }
  const size_t app1_length = exif_block.size() + 2;
  std::vector<uint8_t> out;
  out.reserve(jpeg.size() + exif_block.size() + 4);
  out.insert(out.end(), {0xFF, 0xD8, 0xFF, 0xE1, static_cast<uint8_t>(app1_length >> 8),
                         static_cast<uint8_t>(app1_length & 0xFF)});
  out.insert(out.end(), exif_block.begin(), exif_block.end());
  out.insert(out.end(), jpeg.begin() + static_cast<std::ptrdiff_t>(pos), jpeg.end());
  return out;
}

std::vector<uint8_t> with_exif_of(const std::string& source_path, std::vector<uint8_t> jpeg,
                                  cv::Size picture, uint16_t exif_colour_space) {
  const std::vector<uint8_t> block =
      exif_block_of(source_path, picture.width, picture.height, exif_colour_space);
  if (block.empty()) return jpeg;
  std::vector<uint8_t> spliced = splice_exif(jpeg, block);
  return spliced.empty() ? jpeg : spliced;
}

namespace {

// The developed image at the size the exports write: shrunk by area
// averaging to the output long edge when it is longer, never enlarged.
cv::Mat at_output_size(const EngineContext& ctx) {
  if (ctx.output_long_edge <= 0) return ctx.developed;
  return cap_long_edge(ctx.developed, ctx.output_long_edge);
}

// Shared steps of the three exports; `encode` gets the encoder-ready image
// in the context's output space and returns the file's bytes (empty: failed),
// which then carry that space's profile.
template <class Encode>
int32_t export_developed(EngineContext* ctx, const char* path, const char* failure_text, int depth,
                         Encode&& encode) {
  return guarded_with_image(ctx, path != nullptr, [&]() -> int32_t {
    // Exports render when needed but leave `processed` as they found it.
    if (!ctx->processed) develop(*ctx);
    OutputSpace space = OutputSpace::srgb;
    output_space_from_code(ctx->output_colour_space, space);
    const std::string file(path);
    std::vector<uint8_t> bytes =
        encode(file, in_output_space(at_output_size(*ctx), space, depth), space);
    const std::vector<uint8_t> with_profile =
        bytes.empty()
            ? bytes
            : with_icc_profile(std::move(bytes), icc_profile(space), profile_description(space));
    if (with_profile.empty() || !write_file_atomically(file, with_profile)) {
      ctx->fail(failure_text);
      return BRUMELIN_ERR;
    }
    return BRUMELIN_OK;
  });
}

// EXIF's ColorSpace knows only sRGB and "uncalibrated", which sends a reader
// to the embedded profile.
uint16_t exif_colour_space(OutputSpace space) {
  return space == OutputSpace::srgb ? kExifColourSpaceSrgb : kExifColourSpaceUncalibrated;
}

std::vector<uint8_t> encode_plain(const std::string& file, const cv::Mat& img, OutputSpace) {
  return encode_for(file, img);
}

}  // namespace

}  // namespace brumelin

extern "C" {

int32_t brumelin_export_jpeg(EngineContext* ctx, const char* path, int32_t quality, int32_t,
                             int32_t embed_exif) {
  return brumelin::export_developed(
      ctx, path, "JPEG write failed", CV_8U,
      [&](const std::string& file, const cv::Mat& img, brumelin::OutputSpace space) {
        const int q = std::clamp(quality, 1, 100);
        std::vector<uint8_t> bytes = brumelin::encode_for(file, img, {cv::IMWRITE_JPEG_QUALITY, q});
        if (!bytes.empty() && embed_exif && !ctx->file_path.empty())
          bytes = brumelin::with_exif_of(ctx->file_path, std::move(bytes), img.size(),
                                         brumelin::exif_colour_space(space));
        return bytes;
      });
}

int32_t brumelin_export_png(EngineContext* ctx, const char* path, int32_t bit_depth, int32_t) {
  return brumelin::export_developed(ctx, path, "PNG write failed", bit_depth == 16 ? CV_16U : CV_8U,
                                    brumelin::encode_plain);
}

int32_t brumelin_export_tiff(EngineContext* ctx, const char* path, int32_t, int32_t) {
  return brumelin::export_developed(ctx, path, "TIFF write failed", CV_16U, brumelin::encode_plain);
}

int32_t brumelin_set_output_colour_space(EngineContext* ctx, int32_t space) {
  if (!ctx) return BRUMELIN_ERR;
  return brumelin::guarded(ctx, [&]() -> int32_t {
    brumelin::OutputSpace known;
    if (!brumelin::output_space_from_code(space, known)) {
      ctx->fail("unknown colour space " + std::to_string(space));
      return BRUMELIN_ERR_UNKNOWN_COLOUR_SPACE;
    }
    ctx->output_colour_space = space;
    return BRUMELIN_OK;
  });
}

}  // extern "C"
