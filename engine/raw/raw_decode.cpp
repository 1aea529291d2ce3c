// LibRaw's route for a raw loaded for editing: half size, camera white
// balance, AHD, sRGB at 16 bits, then our base curve, upright and capped.
#include "raw/raw_decode.h"

#include <libraw/libraw.h>
#include <sys/mman.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <opencv2/imgproc.hpp>
#include <thread>
#include <vector>

#include "io/file_access.h"
#include "io/image_decode.h"
#include "raw/raw_processor.h"

namespace brumelin {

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
namespace {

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
// on the long edge (cap 0: not capped). The last step writes into `to`, which
// keeps its memory when it already has that size and type.
void shrink_raw(const cv::Mat& from, bool halve, int cap, cv::Mat& to) {
  cv::Mat step = from;
  if (halve) {
    const cv::Size half(from.cols / 2, from.rows / 2);
    const bool cap_follows = cap > 0 && std::max(half.width, half.height) > cap;
    cv::Mat halved;
    cv::resize(from, cap_follows ? halved : to, half, 0, 0, cv::INTER_AREA);
    if (!cap_follows) return;
    step = halved;
  }
  const int longer = std::max(step.cols, step.rows);
  if (cap <= 0 || longer <= cap) {
    step.copyTo(to);
    return;
  }
  // The factor, not a target size: the area weights follow from it.
  const double f = static_cast<double>(cap) / longer;
  cv::resize(step, to, cv::Size(), f, f, cv::INTER_AREA);
}

// What shrink_raw makes of a picture of `size` (cv::resize's rounding).
cv::Size shrunk_size(cv::Size size, bool halve, int cap) {
  if (halve) size = {size.width / 2, size.height / 2};
  if (cap <= 0 || std::max(size.width, size.height) <= cap) return size;
  return capped_size(size.width, size.height, cap);
}

cv::Mat room_for(cv::Size size, const PixelRoom& room) {
  cv::Mat pixels = room ? room(size) : cv::Mat();
  if (pixels.size() != size || pixels.type() != CV_16UC4) pixels.create(size, CV_16UC4);
  return pixels;
}

// Red, green and blue of `rgb` (three or four channels) with an opaque alpha.
void to_opaque_rgba(const cv::Mat& rgb, cv::Mat& rgba) {
  const int channels = rgb.channels();
  cv::parallel_for_(cv::Range(0, rgb.rows), [&](const cv::Range& rows) {
    for (int y = rows.start; y < rows.end; ++y) {
      const uint16_t* from = rgb.ptr<uint16_t>(y);
      uint16_t* to = rgba.ptr<uint16_t>(y);
      for (int x = 0; x < rgb.cols; ++x, from += channels, to += 4) {
        to[0] = from[0];
        to[1] = from[1];
        to[2] = from[2];
        to[3] = 65535;
      }
    }
  });
}

// The decoded picture as the context keeps it: through LibRaw's output curve
// and the base curve, upright, shrunk. LibRaw's memory goes as soon as its
// pixels are taken.
cv::Mat finished_pixels(RawProcessor& proc, bool halve, int cap, const PixelRoom& room) {
  proc.release_sensor_data();
  const std::vector<uint16_t> table = proc.output_table();
  if (proc.rotated()) {
    const cv::Mat upright = proc.oriented_copy(table);
    proc.recycle();
    cv::Mat shrunk = upright;  // kept whole when nothing shrinks it
    if (halve || shrunk_size(upright.size(), false, cap) != upright.size())
      shrink_raw(upright, halve, cap, shrunk = cv::Mat());
    cv::Mat pixels = room_for(shrunk.size(), room);
    to_opaque_rgba(shrunk, pixels);
    return pixels;
  }
  const cv::Size size(proc.imgdata.sizes.width, proc.imgdata.sizes.height);
  if (!halve && shrunk_size(size, false, cap) == size) {
    cv::Mat pixels = room_for(size, room);
    proc.curved_into(table, pixels);
    proc.recycle();
    return pixels;
  }
  // Curved where they lie and shrunk with LibRaw's fourth channel riding
  // along: every channel is resized on its own, so red, green and blue come
  // out as they would alone.
  const cv::Mat curved = proc.curved_in_place(table);
  cv::Mat pixels = room_for(shrunk_size(curved.size(), halve, cap), room);
  shrink_raw(curved, halve, cap, pixels);
  proc.recycle();
  to_opaque_rgba(pixels, pixels);
  return pixels;
}

// A whole sensor's picture (192 MB at 24 megapixels) is written into the
// caller's room after the demosaic; faulted in then, one page at a time by
// every copying thread under the shared area's lock, its pages cost a tenth
// of a second. Made by one thread beside LibRaw's work instead, they are
// ready when the pixels come. The room is the same for either orientation.
std::jthread prepare_full_room(const RawProcessor& proc, const PixelRoom& room) {
  if (!room) return {};
  const cv::Mat area = room(cv::Size(proc.imgdata.sizes.width, proc.imgdata.sizes.height));
  if (area.empty()) return {};
  return std::jthread([data = area.data, bytes = area.total() * area.elemSize()] {
    madvise(data, bytes, MADV_POPULATE_WRITE);  // an older kernel: faulted in as before
  });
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
  if (raw_data_absent(proc, path)) return "LibRaw unpack failed: the file holds no image data";
  std::jthread room_ready =
      preview_scale == kFullResolution ? prepare_full_room(proc, room) : std::jthread();
  if (int rc = proc.dcraw_process(); rc != LIBRAW_SUCCESS) return failure("dcraw_process", rc);
  if (dec.corrupt_at >= 0)
    return "LibRaw dcraw_process failed: data corrupted at " + std::to_string(dec.corrupt_at);
  // Only three 16-bit colours can become RGB samples.
  if (proc.imgdata.idata.colors != 3 || params.output_bps != 16)
    return "LibRaw dcraw_make_mem_image failed: not a 16-bit RGB image";

  LoadedImage loaded;
  copy_metadata(proc, loaded);
  const int cap = preview_scale == kFullResolution ? 0 : kRawLongEdgeCap;
  if (room_ready.joinable()) room_ready.join();
  loaded.pixels = finished_pixels(proc, preview_scale == 4, cap, room);
  loaded.width = loaded.pixels.cols;
  loaded.height = loaded.pixels.rows;
  out = std::move(loaded);
  return {};
}
}  // namespace brumelin
