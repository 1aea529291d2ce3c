// Loading a photo into a context: ordinary images through the image decoder,
// raws through LibRaw at half size for editing, both capped on the long edge.
#include "io/loader.h"

#include <fcntl.h>
#include <libraw/libraw.h>
#include <sys/stat.h>
#include <unistd.h>
#include <webp/decode.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "brumelin.h"
#include "firewall.h"
#include "io/image_header.h"

namespace brumelin {

bool is_ordinary_image(const std::string& path) {
  static const char* const kExtensions[] = {".jpg", ".jpeg", ".png", ".tif",
                                            ".tiff", ".bmp", ".webp"};
  std::string lower(path);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  for (const char* ext : kExtensions) {
    const size_t n = std::strlen(ext);
    if (lower.size() >= n && lower.compare(lower.size() - n, n, ext) == 0) return true;
  }
  return false;
}

bool is_other_than_regular_file(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode);
}

int open_regular_file(const std::string& path, uint64_t& size) {
  // Without O_NONBLOCK, opening a FIFO waits for a writer that never comes.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  // A folder or a device opens like a file here and claims an absurd size.
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    return -1;
  }
  size = static_cast<uint64_t>(info.st_size);
  return fd;
}

std::vector<uint8_t> read_whole_file(const std::string& path) {
  std::vector<uint8_t> data;
  uint64_t size = 0;
  const int fd = open_regular_file(path, size);
  if (fd < 0) return data;
  std::unique_ptr<FILE, int (*)(FILE*)> f(fdopen(fd, "rb"), std::fclose);
  if (!f) {
    close(fd);
    return data;
  }
  if (size == 0) return data;
  data.resize(static_cast<size_t>(size));
  data.resize(std::fread(data.data(), 1, data.size(), f.get()));
  return data;
}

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
    return cv::imdecode(bytes, flag);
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
    case 2: return grey ? cv::IMREAD_REDUCED_GRAYSCALE_2 : cv::IMREAD_REDUCED_COLOR_2;
    case 4: return grey ? cv::IMREAD_REDUCED_GRAYSCALE_4 : cv::IMREAD_REDUCED_COLOR_4;
    case 8: return grey ? cv::IMREAD_REDUCED_GRAYSCALE_8 : cv::IMREAD_REDUCED_COLOR_8;
    default: return flag;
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

// The size cap_long_edge gives a picture of `size`, reckoned the way
// cv::resize reckons it from a factor.
cv::Size capped_size(int64_t width, int64_t height, int cap) {
  const double f = static_cast<double>(cap) / static_cast<double>(std::max(width, height));
  return {cv::saturate_cast<int>(static_cast<double>(width) * f),
          cv::saturate_cast<int>(static_cast<double>(height) * f)};
}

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

namespace {

// Natural cubic spline through the knots, evaluated in Hermite form.
class BaseSpline {
 public:
  BaseSpline() {
    constexpr int n = kKnots;
    float h[n - 1];
    for (int i = 0; i < n - 1; ++i) h[i] = x_[i + 1] - x_[i];
    // Tridiagonal system for the interior second derivatives (Thomas algorithm).
    float c_prime[n] = {}, d_prime[n] = {};
    for (int i = 1; i < n - 1; ++i) {
      const float a = h[i - 1], b = 2.0f * (h[i - 1] + h[i]), c = h[i];
      const float rhs = 6.0f * ((y_[i + 1] - y_[i]) / h[i] - (y_[i] - y_[i - 1]) / h[i - 1]);
      const float denom = b - a * c_prime[i - 1];
      c_prime[i] = c / denom;
      d_prime[i] = (rhs - a * d_prime[i - 1]) / denom;
    }
    m_[0] = m_[n - 1] = 0.0f;
    for (int i = n - 2; i >= 1; --i) m_[i] = d_prime[i] - c_prime[i] * m_[i + 1];
  }

  float operator()(float x) const {
    if (x <= x_[0]) return y_[0];
    if (x >= x_[kKnots - 1]) return y_[kKnots - 1];
    int lo = 0, hi = kKnots - 1;
    while (hi - lo > 1) {
      const int mid = (lo + hi) / 2;
      (x_[mid] > x ? hi : lo) = mid;
    }
    const float h = x_[hi] - x_[lo];
    const float secant = (y_[hi] - y_[lo]) / h;
    const float d0 = secant - h * (2.0f * m_[lo] + m_[hi]) / 6.0f;
    const float d1 = secant + h * (m_[lo] + 2.0f * m_[hi]) / 6.0f;
    const float t = (x - x_[lo]) / h, t2 = t * t, t3 = t2 * t;
    const float v = (2 * t3 - 3 * t2 + 1) * y_[lo] + (t3 - 2 * t2 + t) * h * d0 +
                    (-2 * t3 + 3 * t2) * y_[hi] + (t3 - t2) * h * d1;
    return std::clamp(v, 0.0f, 1.0f);
  }

 private:
  static constexpr int kKnots = 5;
  const float x_[kKnots] = {0.0f, 0.2f, 0.5f, 0.8f, 1.0f};
  const float y_[kKnots] = {0.0f, 0.22f, 0.58f, 0.88f, 1.0f};
  float m_[kKnots] = {};
};

std::array<uint16_t, 65536> build_base_curve() {
  std::array<uint16_t, 65536> table{};
  const BaseSpline spline;
  for (int i = 0; i < 65536; ++i) {
    const float v = std::clamp(spline(static_cast<float>(i) / 65535.0f), 0.0f, 1.0f);
    table[i] = static_cast<uint16_t>(std::lround(v * 65535.0f));
  }
  return table;
}

}  // namespace

const std::array<uint16_t, 65536>& base_curve() {
  static const std::array<uint16_t, 65536> table = build_base_curve();
  return table;
}

cv::Mat cap_long_edge(const cv::Mat& img, int cap) {
  const int longer = std::max(img.cols, img.rows);
  if (longer <= cap) return img;
  const double f = static_cast<double>(cap) / longer;
  cv::Mat out;
  cv::resize(img, out, cv::Size(), f, f, cv::INTER_AREA);
  return out;
}

std::string load_ordinary(const std::string& path, cv::Mat& out) {
  std::string refusal;
  cv::Mat bgr = decode_file(path, cv::IMREAD_COLOR, &refusal);
  if (bgr.empty()) return (refusal.empty() ? "OpenCV could not read" : refusal) + ": " + path;
  cv::Mat rgb;
  cv::cvtColor(bgr, rgb, cv::COLOR_BGR2RGB);
  out = to_image_buffer(cap_long_edge(rgb, kOrdinaryLongEdgeCap));
  return {};
}

namespace {

// LibRaw with the last step of its memory image taken over: the same output
// curve and orientation as dcraw_make_mem_image, with our base curve folded
// into the curve, written over LibRaw's own pixels or into one oriented copy,
// so that the full-size picture is never copied whole just to be shrunk.
class RawProcessor : public LibRaw {
 public:
  RawProcessor() : LibRaw(0) {}

  // The memory image's value of every 16-bit sample, then the base curve's.
  std::vector<uint16_t> output_table() {
    // As the memory image does: with automatic brightening off, the white
    // point is fixed and only the gamma and brightness shape the curve.
    if (libraw_internal_data.output_data.histogram) {
      const int white = 0x2000;
      gamma_curve(imgdata.params.gamm[0], imgdata.params.gamm[1], 2, (white << 3) / imgdata.params.bright);
    }
    const auto& base = base_curve();
    std::vector<uint16_t> table(65536);
    for (size_t v = 0; v < table.size(); ++v) table[v] = base[imgdata.color.curve[v]];
    return table;
  }

  bool rotated() const { return imgdata.sizes.flip != 0; }

  // The sensor data, a sixth of a whole-sensor decode's memory, is never
  // read again once the picture is made; it goes before anything else is
  // made, as recycle() would free it.
  void release_sensor_data() {
    auto& raw = imgdata.rawdata;
    if (!raw.raw_alloc || raw.raw_alloc == imgdata.image) return;
    free(raw.raw_alloc);  // LibRaw's own, which keeps its books
    raw.raw_alloc = nullptr;
    raw.raw_image = nullptr;
    raw.color3_image = nullptr;
    raw.color4_image = nullptr;
    raw.float_image = nullptr;
    raw.float3_image = nullptr;
    raw.float4_image = nullptr;
  }

  // LibRaw's pixels as height x width four-channel samples, their colours
  // mapped through `table` where they lie; the fourth channel is LibRaw's.
  cv::Mat curved_in_place(const std::vector<uint16_t>& table) {
    cv::Mat pixels(imgdata.sizes.height, imgdata.sizes.width, CV_16UC4, imgdata.image);
    cv::parallel_for_(cv::Range(0, pixels.rows), [&](const cv::Range& rows) {
      for (int y = rows.start; y < rows.end; ++y) {
        uint16_t* px = pixels.ptr<uint16_t>(y);
        for (int x = 0; x < pixels.cols; ++x, px += 4)
          for (int c = 0; c < 3; ++c) px[c] = table[px[c]];
      }
    });
    return pixels;
  }

  // The pixels turned upright as the memory image turns them, mapped
  // through `table`, as three-channel samples of their own.
  cv::Mat oriented_copy(const std::vector<uint16_t>& table) {
    auto& s = imgdata.sizes;
    const int height = s.height, width = s.width, iheight = s.iheight, iwidth = s.iwidth;
    // flip_index walks the picture as it stands, which it reads from these.
    s.iheight = s.height;
    s.iwidth = s.width;
    const int out_rows = (s.flip & 4) ? width : height, out_cols = (s.flip & 4) ? height : width;
    const int start = flip_index(0, 0);
    const int col_step = flip_index(0, 1) - start;
    const int row_step = flip_index(1, 0) - flip_index(0, out_cols) + out_cols * col_step;
    s.iheight = iheight;
    s.iwidth = iwidth;
    cv::Mat out(out_rows, out_cols, CV_16UC3);
    const ushort(*image)[4] = imgdata.image;
    cv::parallel_for_(cv::Range(0, out_rows), [&](const cv::Range& rows) {
      for (int y = rows.start; y < rows.end; ++y) {
        uint16_t* px = out.ptr<uint16_t>(y);
        int from = start + y * row_step;
        for (int x = 0; x < out_cols; ++x, px += 3, from += col_step)
          for (int c = 0; c < 3; ++c) px[c] = table[image[from][c]];
      }
    });
    return out;
  }
};

// LibRaw objects are large; keep them off the stack and always recycled.
struct RawDecoder {
  std::unique_ptr<RawProcessor> proc = std::make_unique<RawProcessor>();
  // LibRaw only reports damaged sensor data through this callback and then
  // goes on to render black or garbage; we treat it as a failed unpack.
  long long corrupt_at = -1;
  RawDecoder() {
    proc->set_dataerror_handler(
        [](void* self, const char*, const int offset) {
          auto* d = static_cast<RawDecoder*>(self);
          if (d->corrupt_at < 0) d->corrupt_at = offset;
        },
        this);
  }
  ~RawDecoder() { proc->recycle(); }
};

std::string failure(const char* step, int code) {
  return std::string("LibRaw ") + step + " failed: " + libraw_strerror(code);
}

void copy_metadata(const LibRaw& proc, LoadedImage& out) {
  const auto& d = proc.imgdata;
  out.iso = d.other.iso_speed;
  out.shutter = d.other.shutter;
  out.aperture = d.other.aperture;
  out.focal_length = d.other.focal_len;
  std::snprintf(out.make, sizeof out.make, "%.63s", d.idata.make);
  std::snprintf(out.model, sizeof out.model, "%.63s", d.idata.model);
  out.flip = d.sizes.flip;
}

// Some loaders (Panasonic's among them) read sensor data that the file does
// not hold as if it were there and report success with stripes of garbage.
// Less than half of the declared data present is a cut-off file, not a
// camera's generous byte count.
bool raw_data_truncated(LibRaw& proc, const std::string& path) {
  std::error_code ec;
  const uintmax_t file_size = std::filesystem::file_size(path, ec);
  const auto& unpacker = proc.get_internal_data_pointer()->unpacker_data;
  if (ec || unpacker.data_size == 0 || unpacker.data_offset < 0) return false;
  const auto offset = static_cast<uintmax_t>(unpacker.data_offset);
  const uintmax_t present = offset < file_size ? file_size - offset : 0;
  return present < unpacker.data_size / 2;
}

// Files stripped of their image data still declare its size, and LibRaw
// "unpacks" them from memory it never fills and reports success. No camera
// stores its sensor data in less than a bit per pixel, so a whole file
// smaller than that cannot hold it. (The declared data size is no measure:
// for files in many strips or tiles it counts only the first.)
bool raw_data_absent(const LibRaw& proc, const std::string& path) {
  std::error_code ec;
  const uintmax_t file_size = std::filesystem::file_size(path, ec);
  const uintmax_t pixels = uintmax_t{proc.imgdata.sizes.raw_width} * proc.imgdata.sizes.raw_height;
  return !ec && file_size < pixels / 8;
}

// The raw route's area shrinks: halved for the smallest preview, then capped
// on the long edge. The last step writes into `to`, which keeps its memory
// when it already has that size and type.
void shrink_raw(const cv::Mat& from, bool halve, cv::Mat& to) {
  cv::Mat step = from;
  if (halve) {
    const cv::Size half(from.cols / 2, from.rows / 2);
    const bool cap_follows = std::max(half.width, half.height) > kRawLongEdgeCap;
    cv::Mat halved;
    cv::resize(from, cap_follows ? halved : to, half, 0, 0, cv::INTER_AREA);
    if (!cap_follows) return;
    step = halved;
  }
  const int longer = std::max(step.cols, step.rows);
  if (longer <= kRawLongEdgeCap) {
    step.copyTo(to);
    return;
  }
  // The factor, not a target size: the area weights follow from it.
  const double f = static_cast<double>(kRawLongEdgeCap) / longer;
  cv::resize(step, to, cv::Size(), f, f, cv::INTER_AREA);
}

// What shrink_raw makes of a picture of `size` (cv::resize's rounding).
cv::Size shrunk_size(cv::Size size, bool halve) {
  if (halve) size = {size.width / 2, size.height / 2};
  if (std::max(size.width, size.height) <= kRawLongEdgeCap) return size;
  return capped_size(size.width, size.height, kRawLongEdgeCap);
}

cv::Mat room_for(cv::Size size, const PixelRoom& room) {
  cv::Mat pixels = room ? room(size) : cv::Mat();
  if (pixels.size() != size || pixels.type() != CV_16UC4) pixels.create(size, CV_16UC4);
  return pixels;
}

// Red, green and blue of `rgb` (three or four channels) with an opaque alpha.
void to_opaque_rgba(const cv::Mat& rgb, cv::Mat& rgba) {
  const int channels = rgb.channels();
  for (int y = 0; y < rgb.rows; ++y) {
    const uint16_t* from = rgb.ptr<uint16_t>(y);
    uint16_t* to = rgba.ptr<uint16_t>(y);
    for (int x = 0; x < rgb.cols; ++x, from += channels, to += 4) {
      to[0] = from[0];
      to[1] = from[1];
      to[2] = from[2];
      to[3] = 65535;
    }
  }
}

// The decoded picture as the context keeps it: through LibRaw's output curve
// and the base curve, upright, shrunk. LibRaw's memory goes as soon as its
// pixels are taken.
cv::Mat finished_pixels(RawProcessor& proc, bool halve, const PixelRoom& room) {
  proc.release_sensor_data();
  const std::vector<uint16_t> table = proc.output_table();
  if (proc.rotated()) {
    const cv::Mat upright = proc.oriented_copy(table);
    proc.recycle();
    cv::Mat shrunk;
    shrink_raw(upright, halve, shrunk);
    cv::Mat pixels = room_for(shrunk.size(), room);
    to_opaque_rgba(shrunk, pixels);
    return pixels;
  }
  // Curved where they lie and shrunk with LibRaw's fourth channel riding
  // along: every channel is resized on its own, so red, green and blue come
  // out as they would alone.
  const cv::Mat curved = proc.curved_in_place(table);
  cv::Mat pixels = room_for(shrunk_size(curved.size(), halve), room);
  shrink_raw(curved, halve, pixels);
  proc.recycle();
  to_opaque_rgba(pixels, pixels);
  return pixels;
}

}  // namespace

void set_raw_output(LibRaw& proc, int preview_scale) {
  auto& params = proc.imgdata.params;
  params.gamm[0] = 1.0 / 2.4;
  params.gamm[1] = 12.92;
  params.half_size = preview_scale >= 2 ? 1 : 0;
  params.use_camera_wb = 1;
  params.output_color = 1;
  params.output_bps = 16;
  params.user_qual = 3;
  params.no_auto_bright = 1;
}

std::string decode_raw_here(const std::string& path, int preview_scale, LoadedImage& out,
                            const PixelRoom& room) {
  // LibRaw opens whatever it is given, and a FIFO would hold it forever.
  if (is_other_than_regular_file(path)) return "LibRaw open_file failed: not a regular file";
  RawDecoder dec;
  RawProcessor& proc = *dec.proc;
  if (int rc = proc.open_file(path.c_str()); rc != LIBRAW_SUCCESS) return failure("open_file", rc);
  set_raw_output(proc, preview_scale);
  const auto& params = proc.imgdata.params;
  if (int rc = proc.unpack(); rc != LIBRAW_SUCCESS) return failure("unpack", rc);
  if (dec.corrupt_at >= 0)
    return "LibRaw unpack failed: data corrupted at " + std::to_string(dec.corrupt_at);
  if (raw_data_truncated(proc, path))
    return "LibRaw unpack failed: the raw data runs past the end of the file";
  if (raw_data_absent(proc, path))
    return "LibRaw unpack failed: the file holds no image data";
  if (int rc = proc.dcraw_process(); rc != LIBRAW_SUCCESS) return failure("dcraw_process", rc);
  if (dec.corrupt_at >= 0)
    return "LibRaw dcraw_process failed: data corrupted at " + std::to_string(dec.corrupt_at);
  // Only three 16-bit colours can become RGB samples.
  if (proc.imgdata.idata.colors != 3 || params.output_bps != 16)
    return "LibRaw dcraw_make_mem_image failed: not a 16-bit RGB image";

  LoadedImage loaded;
  copy_metadata(proc, loaded);
  loaded.pixels = finished_pixels(proc, preview_scale == 4, room);
  loaded.width = loaded.pixels.cols;
  loaded.height = loaded.pixels.rows;
  out = std::move(loaded);
  return {};
}

namespace {

// Everything a successful load puts into the context, built before any of it
// is committed so that a failure half-way leaves the previous photo intact.
struct LoadResult {
  LoadedImage image;
  cv::Mat source;
};

std::string load_into(const std::string& path, bool raw, int scale, LoadResult& out) {
  if (!raw) return load_ordinary(path, out.source);
  if (std::string err = load_raw(path, scale, out.image); !err.empty()) return err;
  out.source = out.image.pixels.clone();
  return {};
}

}  // namespace

}  // namespace brumelin

extern "C" int32_t brumelin_load_arw(EngineContext* ctx, const char* path, int32_t previewScale) {
  if (!ctx || !path) return -1;
  ctx->processed = false;
  return brumelin::guarded(ctx, [&]() -> int32_t {
    std::string file(path);
    const bool raw = !brumelin::is_ordinary_image(file);
    // The raw decoder's text of the last attempt lives in image.error.
    if (raw) ctx->image.error.clear();
    brumelin::LoadResult loaded;
    if (std::string err = brumelin::load_into(file, raw, std::clamp(previewScale, 1, 4), loaded);
        !err.empty()) {
      if (raw) ctx->image.error = err;
      ctx->fail(std::move(err));
      return -1;
    }
    brumelin::DevelopParams defaults;
    ctx->image = std::move(loaded.image);
    ctx->source = std::move(loaded.source);
    ctx->file_path = std::move(file);
    ctx->params = std::move(defaults);
    return 0;
  });
}
