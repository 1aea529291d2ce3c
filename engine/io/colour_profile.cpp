// Output profiles built with Little CMS from the spaces' published
// definitions (IEC 61966-2-1, Adobe RGB (1998), ROMM RGB), and the one
// conversion of an export into them.
#include "io/colour_profile.h"

#include <lcms2.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <memory>
#include <mutex>
#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>

#include "render.h"

namespace brumelin {
namespace {

struct SpaceDefinition {
  const char* description;
  cmsCIExyY white;
  cmsCIExyYTRIPLE primaries;
  int curve_type;  // Little CMS's parametric curve family
  std::array<double, 5> curve;
};

// Each curve decodes the file's values to linear light.
const SpaceDefinition& definition(OutputSpace space) {
  static const SpaceDefinition kSpaces[] = {
      {"sRGB IEC61966-2.1 (brumelin)",
       {0.3127, 0.3290, 1.0},
       {{0.64, 0.33, 1.0}, {0.30, 0.60, 1.0}, {0.15, 0.06, 1.0}},
       4,
       {2.4, 1.0 / 1.055, 0.055 / 1.055, 1.0 / 12.92, 0.04045}},
      {"Adobe RGB (1998) compatible (brumelin)",
       {0.3127, 0.3290, 1.0},
       {{0.64, 0.33, 1.0}, {0.21, 0.71, 1.0}, {0.15, 0.06, 1.0}},
       1,
       {563.0 / 256.0}},
      // ROMM's gamma 1.8 with its linear toe below 1/32 of the encoded range.
      {"ProPhoto RGB ROMM (brumelin)",
       {0.3457, 0.3585, 1.0},
       {{0.7347, 0.2653, 1.0}, {0.1596, 0.8404, 1.0}, {0.0366, 0.0001, 1.0}},
       4,
       {1.8, 1.0, 0.0, 1.0 / 16.0, 1.0 / 32.0}},
  };
  return kSpaces[static_cast<int>(space)];
}

struct ProfileCloser {
  void operator()(void* profile) const { cmsCloseProfile(profile); }
};
using ProfilePtr = std::unique_ptr<void, ProfileCloser>;

void write_text_tag(cmsHPROFILE profile, cmsTagSignature tag, const char* text) {
  cmsMLU* mlu = cmsMLUalloc(nullptr, 1);
  cmsMLUsetASCII(mlu, "en", "US", text);
  cmsWriteTag(profile, tag, mlu);
  cmsMLUfree(mlu);
}

ProfilePtr build_profile(OutputSpace space) {
  const SpaceDefinition& d = definition(space);
  cmsToneCurve* curve = cmsBuildParametricToneCurve(nullptr, d.curve_type, d.curve.data());
  cmsToneCurve* curves[3] = {curve, curve, curve};
  ProfilePtr profile(cmsCreateRGBProfile(&d.white, &d.primaries, curves));
  cmsFreeToneCurve(curve);
  if (!profile) return nullptr;
  write_text_tag(profile.get(), cmsSigProfileDescriptionTag, d.description);
  write_text_tag(profile.get(), cmsSigCopyrightTag, "No copyright, use freely");
  // Version 2 is the one every colour-managed viewer reads.
  cmsSetProfileVersion(profile.get(), 2.1);
  return profile;
}

// Little CMS stamps a profile with the moment it was made; a fixed date
// (2027-01-01 00:00:00, big-endian 16-bit fields at offset 24) keeps an
// export's bytes the same from one run to the next.
void stamp_fixed_date(std::vector<uint8_t>& icc) {
  constexpr uint8_t kDate[12] = {0x07, 0xEB, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0};
  if (icc.size() >= 36) std::copy(std::begin(kDate), std::end(kDate), icc.begin() + 24);
}

std::vector<uint8_t> serialised(cmsHPROFILE profile) {
  cmsUInt32Number size = 0;
  if (!profile || !cmsSaveProfileToMem(profile, nullptr, &size)) return {};
  std::vector<uint8_t> bytes(size);
  if (!cmsSaveProfileToMem(profile, bytes.data(), &size)) return {};
  bytes.resize(size);
  stamp_fixed_date(bytes);
  return bytes;
}

// The profiles and the transforms made from them live for the whole process;
// transforms are made without Little CMS's one-pixel cache, so that threads
// (the command-line tool's jobs, OpenCV's pool) may share them.
class ProfileStore {
 public:
  static ProfileStore& instance() {
    static ProfileStore store;
    return store;
  }

  const std::vector<uint8_t>& bytes(OutputSpace space) const {
    return bytes_[static_cast<int>(space)];
  }

  cmsHTRANSFORM from_srgb(OutputSpace space, int depth) {
    const std::lock_guard<std::mutex> lock(mutex_);
    cmsHTRANSFORM& slot = transforms_[static_cast<int>(space)][depth == CV_16U ? 1 : 0];
    if (!slot)
      slot = cmsCreateTransform(
          profiles_[0].get(), TYPE_RGBA_16, profiles_[static_cast<int>(space)].get(),
          depth == CV_16U ? TYPE_BGR_16 : TYPE_BGR_8, INTENT_RELATIVE_COLORIMETRIC,
          cmsFLAGS_NOCACHE | cmsFLAGS_HIGHRESPRECALC);
    return slot;
  }

 private:
  ProfileStore() {
    for (int i = 0; i < 3; ++i) {
      profiles_[i] = build_profile(static_cast<OutputSpace>(i));
      bytes_[i] = serialised(profiles_[i].get());
    }
  }
  ~ProfileStore() {
    for (auto& by_depth : transforms_)
      for (cmsHTRANSFORM transform : by_depth)
        if (transform) cmsDeleteTransform(transform);
  }

  std::array<ProfilePtr, 3> profiles_;
  std::array<std::vector<uint8_t>, 3> bytes_;
  std::mutex mutex_;
  std::array<std::array<cmsHTRANSFORM, 2>, 3> transforms_{};
};

}  // namespace

bool output_space_from_code(int32_t code, OutputSpace& space) {
  if (code < 0 || code > static_cast<int32_t>(OutputSpace::prophoto_rgb)) return false;
  space = static_cast<OutputSpace>(code);
  return true;
}

const std::vector<uint8_t>& icc_profile(OutputSpace space) {
  return ProfileStore::instance().bytes(space);
}

const char* profile_description(OutputSpace space) { return definition(space).description; }

cv::Mat in_output_space(const cv::Mat& developed, OutputSpace space, int depth) {
  CV_Assert(developed.type() == CV_16UC4);
  cv::Mat bgr;
  if (space == OutputSpace::srgb) {
    if (depth == CV_16U) {
      cv::cvtColor(developed, bgr, cv::COLOR_RGBA2BGR);
      return bgr;
    }
    // Narrowed first, so that the reordering moves a byte per sample instead
    // of two; band by band on every thread, through the same two conversions,
    // so that a whole sensor's picture needs no 8-bit RGBA copy of its own.
    bgr.create(developed.size(), CV_8UC3);
    cv::parallel_for_(cv::Range(0, developed.rows), [&](const cv::Range& rows) {
      const cv::Range all = cv::Range::all();
      cv::Mat band_bgr = bgr(rows, all);
      cv::cvtColor(to_8bit(developed(rows, all)), band_bgr, cv::COLOR_RGBA2BGR);
    });
    return bgr;
  }
  cmsHTRANSFORM transform = ProfileStore::instance().from_srgb(space, depth);
  if (!transform) throw std::runtime_error("the colour transform could not be made");
  bgr.create(developed.size(), CV_MAKETYPE(depth, 3));
  cv::parallel_for_(cv::Range(0, developed.rows), [&](const cv::Range& rows) {
    for (int y = rows.start; y < rows.end; ++y)
      cmsDoTransform(transform, developed.ptr(y), bgr.ptr(y),
                     static_cast<cmsUInt32Number>(developed.cols));
  });
  return bgr;
}

}  // namespace brumelin
