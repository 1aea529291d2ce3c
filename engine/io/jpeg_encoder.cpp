#include "io/jpeg_encoder.h"

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <opencv2/core/utility.hpp>

#include "io/jpeg_errors.h"

namespace brumelin {

namespace {

// Restart intervals are counted in MCUs in a 16-bit field.
constexpr int kMaxRestartInterval = 65535;
// Below this a picture is one stream: bands would save nothing worth the
// markers.
constexpr int kBandedFromPixels = 1 << 20;
// A fixed number of bands, not one per processor, so that the same picture
// makes the same file on every machine; enough of them to keep any number
// of threads busy to the end.
constexpr int kBands = 64;

J_COLOR_SPACE colour_space_of(int channels) {
  return channels == 3 ? JCS_EXT_BGR : channels == 4 ? JCS_EXT_BGRX : JCS_GRAYSCALE;
}

// The MCU of the encoder's settings: 16 x 16 pixels for colour (4:2:0), one
// 8 x 8 block for grey.
int mcu_size(int channels) { return channels == 1 ? 8 : 16; }

// Compresses `rows` of `img` from `top` as a JPEG of their own into
// `out`/`size` (malloc'ed by libjpeg, freed by the caller); false when
// libjpeg fails or lays the MCUs out otherwise than `mcu_size` says. No
// object of the caller's lives across the longjmp.
bool compress_rows(const cv::Mat& img, int top, int rows, int quality, unsigned char** out,
                   unsigned long* size) {
  jpeg_compress_struct info{};
  JpegErrors errors{};
  info.err = jpeg_std_error(&errors.manager);
  errors.manager.error_exit = jpeg_give_up;
  if (setjmp(errors.jump)) {
    jpeg_destroy_compress(&info);
    return false;
  }
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, out, size);
  info.image_width = static_cast<JDIMENSION>(img.cols);
  info.image_height = static_cast<JDIMENSION>(rows);
  info.input_components = img.channels();
  info.in_color_space = colour_space_of(img.channels());
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  const int mcu = mcu_size(img.channels());
  const bool laid_out_as_expected =
      info.max_v_samp_factor * DCTSIZE == mcu && info.max_h_samp_factor * DCTSIZE == mcu;
  while (laid_out_as_expected && info.next_scanline < info.image_height) {
    JSAMPROW row =
        const_cast<JSAMPROW>(img.ptr<uint8_t>(top + static_cast<int>(info.next_scanline)));
    jpeg_write_scanlines(&info, &row, 1);
  }
  if (laid_out_as_expected) jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return laid_out_as_expected;
}

std::vector<uint8_t> compressed_rows(const cv::Mat& img, int top, int rows, int quality) {
  unsigned char* out = nullptr;
  unsigned long size = 0;
  const bool done = compress_rows(img, top, rows, quality, &out, &size);
  std::vector<uint8_t> bytes;
  if (done && out) bytes.assign(out, out + size);
  std::free(out);
  return bytes;
}

// Where a JPEG's scan begins (its SOS marker) and where its entropy-coded
// data begins; nothing when the markers before it do not add up.
struct ScanStart {
  size_t marker = 0;
  size_t data = 0;
};

bool find_scan(const std::vector<uint8_t>& jpeg, ScanStart& scan) {
  size_t at = 2;
  while (at + 4 <= jpeg.size() && jpeg[at] == 0xFF) {
    const size_t length = (size_t{jpeg[at + 2]} << 8) | jpeg[at + 3];
    if (jpeg[at + 1] == 0xDA) {
      scan = {at, at + 2 + length};
      return scan.data + 2 <= jpeg.size();
    }
    at += 2 + length;
  }
  return false;
}

bool ends_with_eoi(const std::vector<uint8_t>& jpeg) {
  return jpeg.size() >= 4 && jpeg[jpeg.size() - 2] == 0xFF && jpeg[jpeg.size() - 1] == 0xD9;
}

// The first band's markers with the whole picture's height in its frame
// header and the restart interval announced before the scan.
bool put_header(const std::vector<uint8_t>& first, const ScanStart& scan, int height, int interval,
                std::vector<uint8_t>& out) {
  out.assign(first.begin(), first.begin() + static_cast<std::ptrdiff_t>(scan.marker));
  bool frame_found = false;
  for (size_t at = 2; at + 9 <= out.size();) {
    const uint8_t marker = out[at + 1];
    if (marker == 0xC0 || marker == 0xC1) {  // baseline or extended sequential frame
      out[at + 5] = static_cast<uint8_t>(height >> 8);
      out[at + 6] = static_cast<uint8_t>(height & 0xFF);
      frame_found = true;
    }
    at += 2 + ((size_t{out[at + 2]} << 8) | out[at + 3]);
  }
  out.insert(out.end(), {0xFF, 0xDD, 0x00, 0x04, static_cast<uint8_t>(interval >> 8),
                         static_cast<uint8_t>(interval & 0xFF)});
  out.insert(out.end(), first.begin() + static_cast<std::ptrdiff_t>(scan.marker),
             first.begin() + static_cast<std::ptrdiff_t>(scan.data));
  return frame_found;
}

// The bands' scans joined, each after the previous one's restart marker.
std::vector<uint8_t> joined(const std::vector<std::vector<uint8_t>>& bands, int height,
                            int interval) {
  std::vector<uint8_t> out;
  size_t total = 0;
  for (const auto& band : bands) total += band.size();
  out.reserve(total + 64);
  for (size_t i = 0; i < bands.size(); ++i) {
    const std::vector<uint8_t>& band = bands[i];
    ScanStart scan;
    if (!ends_with_eoi(band) || !find_scan(band, scan)) return {};
    if (i == 0) {
      if (!put_header(band, scan, height, interval, out)) return {};
    } else {
      out.insert(out.end(), {0xFF, static_cast<uint8_t>(0xD0 + (i - 1) % 8)});
    }
    out.insert(out.end(), band.begin() + static_cast<std::ptrdiff_t>(scan.data), band.end() - 2);
  }
  out.insert(out.end(), {0xFF, 0xD9});
  return out;
}

}  // namespace

std::vector<uint8_t> encode_jpeg_in_bands(const cv::Mat& img, int quality, int bands) {
  const int channels = img.channels();
  if (img.empty() || img.depth() != CV_8U || (channels != 1 && channels != 3 && channels != 4))
    return {};
  quality = std::clamp(quality, 1, 100);
  const int mcu = mcu_size(channels);
  const int mcus_per_row = (img.cols + mcu - 1) / mcu;
  const int mcu_rows = (img.rows + mcu - 1) / mcu;
  const int most_rows_per_band = kMaxRestartInterval / mcus_per_row;
  int rows_per_band = (mcu_rows + std::max(bands, 1) - 1) / std::max(bands, 1);
  rows_per_band = std::min(rows_per_band, most_rows_per_band);
  if (bands <= 1 || rows_per_band < 1 || rows_per_band >= mcu_rows)
    return compressed_rows(img, 0, img.rows, quality);
  const int band_count = (mcu_rows + rows_per_band - 1) / rows_per_band;
  const int band_height = rows_per_band * mcu;
  std::vector<std::vector<uint8_t>> parts(band_count);
  cv::parallel_for_(cv::Range(0, band_count), [&](const cv::Range& range) {
    for (int b = range.start; b < range.end; ++b) {
      const int top = b * band_height;
      parts[b] = compressed_rows(img, top, std::min(band_height, img.rows - top), quality);
    }
  });
  for (const auto& part : parts)
    if (part.empty()) return {};
  return joined(parts, img.rows, rows_per_band * mcus_per_row);
}

std::vector<uint8_t> encode_jpeg(const cv::Mat& img, int quality) {
  const bool large = static_cast<int64_t>(img.rows) * img.cols >= kBandedFromPixels;
  return encode_jpeg_in_bands(img, quality, large ? kBands : 1);
}

}  // namespace brumelin
