// Decoding ordinary images under the size refusal, and their scaled decoding:
// libjpeg's reduced inverse DCT and libwebp's own scaled output.
#include "io/image_decode.h"

#include <webp/decode.h>

#include <algorithm>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <optional>

#include "io/file_access.h"
#include "io/image_codecs.h"
#include "io/image_header.h"

namespace brumelin {

namespace {

// The size the image decoder will make of `bytes` when it may decode them:
// nothing for bytes of no format it may decode, or whose header its own
// library rejects, or that declare an absurd size (`refusal` then says why).
std::optional<DeclaredSize> decodable_size(const std::vector<uint8_t>& bytes,
                                           std::string* refusal) {
  const std::optional<DeclaredSize> size = declared_size(bytes);
  if (!size) return std::nullopt;
  if (std::string why = size_refusal(*size); !why.empty()) {
    if (refusal) *refusal = std::move(why);
    return std::nullopt;
  }
  return size;
}

cv::Mat imdecode_or_empty(const std::vector<uint8_t>& bytes, int flag) {
  try {
    return codec_decode(bytes, flag);
  } catch (const cv::Exception&) {
    return {};  // some codecs throw on damaged data instead of returning nothing
  }
}

int64_t ceil_div(int64_t value, int divisor) { return (value + divisor - 1) / divisor; }

// libjpeg's scaled decoding: its inverse DCT yields 1/2, 1/4 or 1/8 of the
// pixels directly, at a fraction of the cost of decoding them all. The
// image decoder's reduced modes for other formats decode in full and shrink
// with a cruder filter.
int reduced_flag(int flag, int divisor) {
  const bool grey = flag == cv::IMREAD_GRAYSCALE;
  switch (divisor) {
    case 2:
      return grey ? cv::IMREAD_REDUCED_GRAYSCALE_2 : cv::IMREAD_REDUCED_COLOR_2;
    case 4:
      return grey ? cv::IMREAD_REDUCED_GRAYSCALE_4 : cv::IMREAD_REDUCED_COLOR_4;
    case 8:
      return grey ? cv::IMREAD_REDUCED_GRAYSCALE_8 : cv::IMREAD_REDUCED_COLOR_8;
    default:
      return flag;
  }
}

// libwebp's own scaled output: it averages the decoded rows into the smaller
// picture as they come, so a ten-megapixel photo never exists at full size
// and needs no separate shrink, and a second thread filters the rows the
// first has decoded (the same pixels, sooner). Grey comes from the colour
// picture with the same weights the image decoder uses. Empty when libwebp
// declines the file (an animation, a damaged stream) or its size is not the
// declared one.
cv::Mat webp_reduced(const std::vector<uint8_t>& bytes, int flag, const DeclaredSize& size,
                     int divisor) {
  WebPDecoderConfig config;
  if (!WebPInitDecoderConfig(&config)) return {};
  if (WebPGetFeatures(bytes.data(), bytes.size(), &config.input) != VP8_STATUS_OK ||
      config.input.has_animation || config.input.width != size.width ||
      config.input.height != size.height)
    return {};
  cv::Mat bgr(static_cast<int>(ceil_div(size.height, divisor)),
              static_cast<int>(ceil_div(size.width, divisor)), CV_8UC3);
  config.options.use_threads = 1;
  config.options.use_scaling = 1;
  config.options.scaled_width = bgr.cols;
  config.options.scaled_height = bgr.rows;
  config.output.colorspace = MODE_BGR;
  config.output.is_external_memory = 1;
  config.output.u.RGBA.rgba = bgr.data;
  config.output.u.RGBA.stride = static_cast<int>(bgr.step);
  config.output.u.RGBA.size = bgr.step * static_cast<size_t>(bgr.rows);
  const bool decoded = WebPDecode(bytes.data(), bytes.size(), &config) == VP8_STATUS_OK;
  WebPFreeDecBuffer(&config.output);
  if (!decoded) return {};
  if (flag != cv::IMREAD_GRAYSCALE) return bgr;
  cv::Mat grey;
  cv::cvtColor(bgr, grey, cv::COLOR_BGR2GRAY);
  return grey;
}

// The reduced picture keeps at least twice the capped size, so the area
// shrink that follows still averages several pixels into each: one step
// less leaves edges visibly harder than the full decode's shrink.
constexpr int kReducedHeadroom = 2;

// The strongest reduction that leaves enough of the long edge. The reduced
// picture's proportions must still show whether the orientation tag turned
// it a quarter (a nearly square photo can come out square).
int reduction_divisor(const DeclaredSize& size, int cap) {
  for (const int divisor : {8, 4, 2}) {
    const int64_t w = ceil_div(size.width, divisor), h = ceil_div(size.height, divisor);
    if (std::max(w, h) >= kReducedHeadroom * cap && (w != h || size.width == size.height))
      return divisor;
  }
  return 1;
}

}  // namespace

cv::Size capped_size(int64_t width, int64_t height, int cap) {
  const double f = static_cast<double>(cap) / static_cast<double>(std::max(width, height));
  return {cv::saturate_cast<int>(static_cast<double>(width) * f),
          cv::saturate_cast<int>(static_cast<double>(height) * f)};
}

namespace {

// A JPEG decoded at 1/divisor, shrunk to the size of the whole picture
// capped; empty when the decoder's size is not the one expected.
cv::Mat shrink_reduced(const cv::Mat& reduced, const DeclaredSize& full, int divisor, int cap) {
  const cv::Size stored(static_cast<int>(ceil_div(full.width, divisor)),
                        static_cast<int>(ceil_div(full.height, divisor)));
  cv::Size target = capped_size(full.width, full.height, cap);
  if (reduced.size() != stored) {
    if (reduced.size() != cv::Size(stored.height, stored.width)) return {};
    std::swap(target.width, target.height);  // turned upright by its orientation tag
  }
  if (reduced.size() == target) return reduced;
  cv::Mat out;
  cv::resize(reduced, out, target, 0, 0, cv::INTER_AREA);
  return out;
}

}  // namespace

cv::Mat decode_file(const std::string& path, int flag, std::string* refusal) {
  const std::vector<uint8_t> bytes = read_whole_file(path);
  if (!decodable_size(bytes, refusal)) return {};
  return imdecode_or_empty(bytes, flag);
}

cv::Mat decode_reduced(const std::vector<uint8_t>& bytes, int flag, int cap) {
  const std::optional<DeclaredSize> size = decodable_size(bytes, nullptr);
  if (!size) return {};
  const int divisor = image_format(bytes) == ImageFormat::jpeg ? reduction_divisor(*size, cap) : 1;
  return imdecode_or_empty(bytes, reduced_flag(flag, divisor));
}

cv::Mat decode_capped(const std::string& path, int flag, int cap) {
  const std::vector<uint8_t> bytes = read_whole_file(path);
  const std::optional<DeclaredSize> size = decodable_size(bytes, nullptr);
  if (!size) return {};
  const ImageFormat format = image_format(bytes);
  const int divisor = reduction_divisor(*size, cap);
  if (divisor > 1 && format == ImageFormat::jpeg) {
    const cv::Mat reduced = imdecode_or_empty(bytes, reduced_flag(flag, divisor));
    if (reduced.empty()) return reduced;
    if (cv::Mat out = shrink_reduced(reduced, *size, divisor, cap); !out.empty()) return out;
  }
  if (divisor > 1 && format == ImageFormat::webp) {
    if (const cv::Mat reduced = webp_reduced(bytes, flag, *size, divisor); !reduced.empty())
      return shrink_reduced(reduced, *size, divisor, cap);
  }
  return cap_long_edge(imdecode_or_empty(bytes, flag), cap);
}

cv::Mat cap_long_edge(const cv::Mat& img, int cap) {
  const int longer = std::max(img.cols, img.rows);
  if (longer <= cap) return img;
  const double f = static_cast<double>(cap) / longer;
  cv::Mat out;
  cv::resize(img, out, cv::Size(), f, f, cv::INTER_AREA);
  return out;
}

}  // namespace brumelin
