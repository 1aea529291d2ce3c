// LibRaw as the raw route drives it: its per-pixel loops spread over the
// threads, and the last step of its memory image taken over.
#pragma once

#include <libraw/libraw.h>

#include <cstdint>
#include <opencv2/core.hpp>
#include <vector>

namespace brumelin {

// The last step of LibRaw's memory image taken over: the same output curve
// and orientation as dcraw_make_mem_image, with our base curve folded into
// the curve, written over LibRaw's own pixels or into one oriented copy, so
// that the full-size picture is never copied whole just to be shrunk.
//
// LibRaw runs its white balance, the automatic white balance's survey and
// the camera-to-sRGB matrix on one core: a third of a whole-sensor decode.
// Here they run on every thread with the same arithmetic on every sample,
// so the pixels are LibRaw's own to the bit.
class RawProcessor : public LibRaw {
 public:
  RawProcessor();

  // The memory image's value of every 16-bit sample, then the base curve's.
  std::vector<uint16_t> output_table();

  bool rotated() const { return imgdata.sizes.flip != 0; }

  // The sensor data, a sixth of a whole-sensor decode's memory, is never
  // read again once the picture is made; it goes before anything else is
  // made, as recycle() would free it.
  void release_sensor_data();

  // LibRaw's pixels as height x width four-channel samples, their colours
  // mapped through `table` where they lie; the fourth channel is LibRaw's.
  cv::Mat curved_in_place(const std::vector<uint16_t>& table);

  // LibRaw's pixels mapped through `table` into `out` (the same size,
  // 16-bit RGBA), opaque: a picture kept whole takes one pass, not three.
  void curved_into(const std::vector<uint16_t>& table, cv::Mat& out);

  // The pixels turned upright as the memory image turns them, mapped
  // through `table`, as three-channel samples of their own.
  cv::Mat oriented_copy(const std::vector<uint16_t>& table);

 protected:
  void scale_colors_loop(float scale_mul[4]) override;
  void convert_to_rgb_loop(float out_cam[3][4]) override;

 private:
  // Called by dcraw_process just before its white balance: when that would
  // survey the whole picture for an automatic balance, the survey is made
  // here and handed over as the user's multipliers.
  static void before_white_balance(void* self);
  // Called just after it, before the demosaic: the settings go back.
  static void after_white_balance(void* self);
  bool automatic_balance_due() const;
  void survey_automatic_balance();

  bool balance_handed_over_ = false;
};

}  // namespace brumelin
