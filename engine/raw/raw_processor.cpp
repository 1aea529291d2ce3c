/*
 * Runs LibRaw's colour scaling and RGB conversion in parallel bands, surveys an automatic white
 * balance the same way, and reads the finished four-channel image out through one tone table. The
 * two callbacks set in the constructor work as a pair around the white balance: the first may
 * plant surveyed multipliers in the parameters, the second clears them, with balance_handed_over_
 * linking the two. The conversion fills the histogram whose presence output_table tests, so the
 * table is asked for after processing. The curving methods then read imgdata.image, which has to
 * happen before the object is recycled.
 */
#include "raw/raw_processor.h"

#include <algorithm>
#include <array>
#include <opencv2/core/utility.hpp>
#include <vector>

#include "pipeline/rows.h"
#include "raw/raw_decode.h"

namespace brumelin {

namespace {

// Saturates where a plain cast would wrap: 70000 becomes 65535, and -3 becomes 0.
int clip16(int v) { return std::clamp(v, 0, 65535); }

// At least one, because the per-band buffers are sized by this count.
int band_count() { return std::max(1, cv::getNumThreads()); }

}  // namespace

RawProcessor::RawProcessor() : LibRaw(0) {
  callbacks.pre_scalecolors_cb = &RawProcessor::before_white_balance;
  callbacks.pre_preinterpolate_cb = &RawProcessor::after_white_balance;
}

std::vector<uint16_t> RawProcessor::output_table() {
  // As the memory image does: with automatic brightening off, the white
  // point is fixed and only the gamma and brightness shape the curve.
  if (libraw_internal_data.output_data.histogram) {
    // Counted in histogram bins of eight levels: white << 3 is 65536, the full 16-bit range. A
    // bright of 2 halves that to 32768, so the curve reaches white at half the input.
    const int white = 0x2000;
    gamma_curve(imgdata.params.gamm[0], imgdata.params.gamm[1], 2,
                (white << 3) / imgdata.params.bright);
  }
  const auto& base = base_curve();
  std::vector<uint16_t> table(65536);
  // Both curves are folded into one table, so each sample costs a single lookup later.
  for (size_t v = 0; v < table.size(); ++v) table[v] = base[imgdata.color.curve[v]];
  return table;
}

void RawProcessor::release_sensor_data() {
  auto& raw = imgdata.rawdata;
  // When the picture itself lies in the sensor block, freeing it would take the pixels still to be
  // read.
  if (!raw.raw_alloc || raw.raw_alloc == imgdata.image) return;
  free(raw.raw_alloc);  // LibRaw's own, which keeps its books
  // Cleared so that a later recycle does not free the block again and no image pointer is left
  // into it.
  raw.raw_alloc = nullptr;
  raw.raw_image = nullptr;
  raw.color3_image = nullptr;
  raw.color4_image = nullptr;
  raw.float_image = nullptr;
  raw.float3_image = nullptr;
  raw.float4_image = nullptr;
}

// The matrix is only a header over LibRaw's buffer, so it must not be used after recycle. Call it
// once per picture, as a second pass would curve the values again. The fourth channel keeps what
// it held.
cv::Mat RawProcessor::curved_in_place(const std::vector<uint16_t>& table) {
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

// `out` must already be 16-bit RGBA of the picture's size: nothing is allocated here, and the
// source row offset is computed from out.cols.
void RawProcessor::curved_into(const std::vector<uint16_t>& table, cv::Mat& out) {
  const ushort(*image)[4] = imgdata.image;
  cv::parallel_for_(cv::Range(0, out.rows), [&](const cv::Range& rows) {
    for (int y = rows.start; y < rows.end; ++y) {
      uint16_t* px = out.ptr<uint16_t>(y);
      const ushort(*from)[4] = image + static_cast<size_t>(y) * out.cols;
      for (int x = 0; x < out.cols; ++x, px += 4) {
        for (int c = 0; c < 3; ++c) px[c] = table[from[x][c]];
        px[3] = 65535;
      }
    }
  });
}

cv::Mat RawProcessor::oriented_copy(const std::vector<uint16_t>& table) {
  auto& s = imgdata.sizes;
  const int height = s.height, width = s.width, iheight = s.iheight, iwidth = s.iwidth;
  // flip_index walks the picture as it stands, which it reads from these.
  s.iheight = s.height;
  s.iwidth = s.width;
  const int out_rows = (s.flip & 4) ? width : height, out_cols = (s.flip & 4) ? height : width;
  // The orientation becomes a start index and two steps. For flip 6 on a picture 3 wide and 2
  // high, start is 3, col_step -3 and row_step 1, so the output rows read 3 0, 4 1 and 5 2.
  const int start = flip_index(0, 0);
  const int col_step = flip_index(0, 1) - start;
  // The difference of the two calls is the jump from the end of one row to the start of the next.
  // Adding a row's worth of column steps makes it start to start, so any thread can find its row
  // without walking the earlier ones.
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

void RawProcessor::scale_colors_loop(float scale_mul[4]) {
  const auto& s = imgdata.sizes;
  const unsigned* cblack = imgdata.color.cblack;
  // The stored image's row length, which is also the stride used to index it.
  const unsigned width = s.iwidth;
  ushort(*image)[4] = imgdata.image;
  const bool pattern = cblack[4] && cblack[5];
  const bool black = cblack[0] || cblack[1] || cblack[2] || cblack[3];
  for_each_part(s.iheight, band_count(), [&](int, int top, int bottom) {
    for (unsigned row = top; row < static_cast<unsigned>(bottom); ++row) {
      for (unsigned col = 0; col < width; ++col) {
        ushort* px = image[row * width + col];
        for (unsigned c = 0; c < 4; ++c) {
          int val = px[c];
          if (pattern || black) {
            if (!val) continue;  // zero marks a dead pixel, left for later
            // The pattern starts at entry 6 and repeats every cblack[4] rows and cblack[5]
            // columns: with 2 x 2, row 3 and column 5 use entry 6 + 1 * 2 + 1 = 9.
            if (pattern) val -= cblack[6 + row % cblack[4] * cblack[5] + col % cblack[5]];
            val -= cblack[c];
          }
          // A sample below black is negative here and clips to 0. For example, 1000 with black 200
          // and multiplier 2.5 gives 2000.
          val = static_cast<int>(val * scale_mul[c]);
          px[c] = static_cast<ushort>(clip16(val));
        }
      }
    }
  });
}

void RawProcessor::convert_to_rgb_loop(float out_cam[3][4]) {
  const auto& s = imgdata.sizes;
  const int colors = imgdata.idata.colors;
  const bool raw_color = libraw_internal_data.internal_output_params.raw_color;
  int(*histogram)[LIBRAW_HISTOGRAM_SIZE] = libraw_internal_data.output_data.histogram;
  const size_t histogram_ints = size_t{4} * LIBRAW_HISTOGRAM_SIZE;
  std::fill_n(&histogram[0][0], histogram_ints, 0);
  const int bands = band_count();
  // Each band counts into its own histogram; the sums are the same counts.
  std::vector<int> counts(histogram_ints * bands, 0);
  ushort(*image)[4] = imgdata.image;
  for_each_part(s.height, bands, [&](int band, int top, int bottom) {
    int* hist = counts.data() + histogram_ints * band;
    // Eight neighbouring levels share a bin, so 65535 falls into bin 8191.
    auto count = [&](int c, ushort v) { ++hist[c * LIBRAW_HISTOGRAM_SIZE + (v >> 3)]; };
    ushort* img = image[static_cast<size_t>(top) * s.width];
    const ushort* end = image[static_cast<size_t>(bottom) * s.width];
    for (; img != end; img += 4) {
      // Raw colour asks for no conversion: the samples are counted and left as they are.
      if (raw_color) {
        for (int c = 0; c < colors; ++c) count(c, img[c]);
        continue;
      }
      float out[3];
      // All three sums are finished before img is written, since each needs the original channels.
      for (int i = 0; i < 3; ++i) {
        out[i] = out_cam[i][0] * img[0] + out_cam[i][1] * img[1] + out_cam[i][2] * img[2];
        if (colors == 4) out[i] += out_cam[i][3] * img[3];
      }
      if (colors != 3 && colors != 4) continue;
      for (int c = 0; c < 3; ++c) {
        img[c] = static_cast<ushort>(clip16(static_cast<int>(out[c])));
        count(c, img[c]);
      }
      if (colors == 4) count(3, img[3]);
    }
  });
  // Added up after the bands are done, so the counting itself needs no locks.
  for (int band = 0; band < bands; ++band) {
    const int* hist = counts.data() + histogram_ints * band;
    for (size_t i = 0; i < histogram_ints; ++i) (&histogram[0][0])[i] += hist[i];
  }
}

// As scale_colors decides: an automatic balance asked for, or the camera's
// asked for and the file holding none.
bool RawProcessor::automatic_balance_due() const {
  const auto& params = imgdata.params;
  // With camera balance asked for, a clearly negative red always calls for the survey, while one
  // near zero does so only if falling back to daylight is not requested.
  const float camera_red = imgdata.color.cam_mul[0];
  return params.use_auto_wb ||
         (params.use_camera_wb &&
          (camera_red < -0.5f ||
           (camera_red <= 0.00001f &&
            !(params.raw_processing_options & LIBRAW_PROCESSING_CAMERAWB_FALLBACK_TO_DAYLIGHT))));
}

void RawProcessor::before_white_balance(void* self) {
  // Cast by way of LibRaw, the type whose pointer the library passes as void.
  auto& proc = *static_cast<RawProcessor*>(static_cast<LibRaw*>(self));
  const unsigned filters = proc.imgdata.idata.filters;
  // Leaf's 16 x 16 pattern is left to LibRaw, as are balances it is told.
  const bool known_pattern = filters == 0 || filters == 9 || filters > 1000;
  if (!known_pattern || proc.imgdata.params.user_mul[0] || !proc.automatic_balance_due()) return;
  proc.survey_automatic_balance();
}

void RawProcessor::after_white_balance(void* self) {
  auto& proc = *static_cast<RawProcessor*>(static_cast<LibRaw*>(self));
  // Without a handover the parameters are still the caller's and stay untouched.
  if (!proc.balance_handed_over_) return;
  auto& params = proc.imgdata.params;
  // Fixed values rather than saved ones: camera balance on, as set_raw_output sets it, and no user
  // multipliers.
  std::fill_n(params.user_mul, 4, 0.0f);
  params.use_camera_wb = 1;
  params.use_auto_wb = 0;
  proc.balance_handed_over_ = false;
}

// scale_colors' survey: the mean of every colour over the 8 x 8 blocks of the
// grey box that hold no sample near saturation. The sums are of whole
// numbers, which doubles hold exactly, so their order changes nothing.
void RawProcessor::survey_automatic_balance() {
  const auto& s = imgdata.sizes;
  const auto& color = imgdata.color;
  const unsigned* box = imgdata.params.greybox;
  const unsigned filters = imgdata.idata.filters;
  const unsigned shrink = libraw_internal_data.internal_output_params.shrink;
  const unsigned top = box[1], left = box[0];
  const unsigned bottom = std::min(box[1] + box[3], unsigned{s.height});
  const unsigned right = std::min(box[0] + box[2], unsigned{s.width});
  const int near_saturation = static_cast<int>(color.maximum) - 25;
  const ushort(*image)[4] = imgdata.image;
  auto colour_at = [&](unsigned y, unsigned x) -> unsigned {
    if (filters == 9) return imgdata.idata.xtrans[(y + 6) % 6][(x + 6) % 6];
    // Two bits per colour, repeating every 8 rows and 2 columns: y = 1, x = 1 shifts by 6.
    return filters >> ((((y << 1) & 14) | (x & 1)) << 1) & 3;
  };
  // Rounded up so that a partial last block counts: 20 rows make 3 blocks.
  const int block_rows = bottom > top ? static_cast<int>((bottom - top + 7) / 8) : 0;
  const int bands = std::max(1, std::min(band_count(), block_rows));
  std::vector<std::array<double, 8>> band_sums(bands, std::array<double, 8>{});
  for_each_part(block_rows, bands, [&](int band, int first, int last) {
    std::array<double, 8>& dsum = band_sums[band];
    // Bands are split at whole blocks counted from the top of the box, so the blocks are the same
    // for any number of bands.
    for (unsigned row = top + 8u * first; row < top + 8u * last; row += 8) {
      for (unsigned col = left; col < right; col += 8) {
        // The first four entries hold sums per colour, the last four the sample counts.
        unsigned sum[8] = {};
        // A block with one sample near saturation counts for nothing.
        auto add = [&](unsigned c, int val) {
          if (val > near_saturation) return false;
          if ((val -= static_cast<int>(color.cblack[c])) < 0) val = 0;
          sum[c] += val;
          sum[c + 4]++;
          return true;
        };
        bool counted = true;
        for (unsigned y = row; counted && y < row + 8 && y < bottom; ++y) {
          for (unsigned x = col; counted && x < col + 8 && x < right; ++x) {
            if (filters) {
              const unsigned c = colour_at(y, x);
              // The colour comes from the full-size position, the sample from the stored cell,
              // which in a shrunk image covers 2 x 2 positions.
              counted = add(c, image[(y >> shrink) * s.iwidth + (x >> shrink)][c]);
            } else {
              for (unsigned c = 0; counted && c < 4; ++c)
                counted = add(c, image[y * s.width + x][c]);
            }
          }
        }
        if (counted)
          for (int c = 0; c < 8; ++c) dsum[c] += sum[c];
      }
    }
  });
  double dsum[8] = {};
  for (const auto& band : band_sums)
    for (int c = 0; c < 8; ++c) dsum[c] += band[c];
  float pre_mul[4];
  std::copy_n(color.pre_mul, 4, pre_mul);
  // The multiplier is the inverse of the mean: a mean of 500 gives 0.002 and one of 1000 gives
  // 0.001, so the weaker colour is raised twice as much. A colour with a zero sum keeps its
  // earlier multiplier, which also avoids dividing by zero.
  for (int c = 0; c < 4; ++c)
    if (dsum[c]) pre_mul[c] = static_cast<float>(dsum[c + 4] / dsum[c]);
  // Handed over as the user's multipliers (a first one of zero is not
  // taken from there, so the balance itself holds them too), with the
  // automatic balance off so that scale_colors does not survey again.
  auto& params = imgdata.params;
  std::copy_n(pre_mul, 4, params.user_mul);
  std::copy_n(pre_mul, 4, imgdata.color.pre_mul);
  // Off as well, because camera balance without camera multipliers can itself call for a survey.
  params.use_camera_wb = 0;
  params.use_auto_wb = 0;
  balance_handed_over_ = true;
}

}  // namespace brumelin
