// EXIF reading with libexif. Every entry is checked against its declared
// format and size before a byte of it is read: damaged blocks are common.
#include "io/exif_reader.h"

#include <libexif/exif-data.h>
#include <libexif/exif-utils.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "firewall.h"
#include "io/exif_block.h"
#include "io/exif_data_ptr.h"

namespace brumelin {

namespace {

constexpr double kNoCoordinate = std::numeric_limits<double>::quiet_NaN();

enum ExifTagNumber : unsigned {
  kGpsLatitudeRef = 1,
  kGpsLatitude = 2,
  kGpsLongitudeRef = 3,
  kGpsLongitude = 4,
  kMake = 271,
  kModel = 272,
  kOrientation = 274,
  kDateTime = 306,
  kExposureTime = 33434,
  kFNumber = 33437,
  kIsoSpeedRatings = 34855,
  kDateTimeOriginal = 36867,
  kShutterSpeedValue = 37377,
  kApertureValue = 37378,
  kFocalLength = 37386,
  kPixelXDimension = 40962,
  kPixelYDimension = 40963,
  kLensModel = 42036,
};

// Reads one IFD's view of the block; all lookups are bounds-checked.
class ExifView {
 public:
  explicit ExifView(ExifData* data) : data_(data), order_(exif_data_get_byte_order(data)) {}

  ExifEntry* in(ExifIfd ifd, unsigned tag) const {
    return exif_content_get_entry(data_->ifd[ifd], static_cast<ExifTag>(tag));
  }

  // First hit over IFD 0, IFD 1, Exif, GPS, Interoperability.
  ExifEntry* anywhere(unsigned tag) const {
    for (int ifd = EXIF_IFD_0; ifd < EXIF_IFD_COUNT; ++ifd)
      if (ExifEntry* e = in(static_cast<ExifIfd>(ifd), tag)) return e;
    return nullptr;
  }

  static bool holds(const ExifEntry* e, ExifFormat format, unsigned long count) {
    return e && e->data && e->format == format && e->components >= count &&
           e->size >= exif_format_get_size(format) * count;
  }

  // Rational component `i`, 0 when its denominator is 0; nothing when the
  // entry is not a rational of that length.
  bool rational(const ExifEntry* e, unsigned i, double& value) const {
    if (holds(e, EXIF_FORMAT_RATIONAL, i + 1)) {
      const ExifRational r = exif_get_rational(e->data + 8 * i, order_);
      value = r.denominator == 0 ? 0.0 : static_cast<double>(r.numerator) / r.denominator;
      return true;
    }
    if (holds(e, EXIF_FORMAT_SRATIONAL, i + 1)) {
      const ExifSRational r = exif_get_srational(e->data + 8 * i, order_);
      value = r.denominator == 0 ? 0.0 : static_cast<double>(r.numerator) / r.denominator;
      return true;
    }
    return false;
  }

  // The first value of an integer entry, 0 when there is none.
  int32_t first_integer(const ExifEntry* e) const {
    if (holds(e, EXIF_FORMAT_SHORT, 1) || holds(e, EXIF_FORMAT_SSHORT, 1))
      return exif_get_short(e->data, order_);
    if (holds(e, EXIF_FORMAT_LONG, 1) || holds(e, EXIF_FORMAT_SLONG, 1))
      return static_cast<int32_t>(exif_get_long(e->data, order_));
    return 0;
  }

  // The formatted text of an entry, truncated to the field; false when
  // absent or blank (writers fill fields they know nothing of with spaces).
  template <size_t N>
  static bool text(ExifEntry* e, char (&field)[N]) {
    if (!e) return false;
    char buffer[256] = {};
    exif_entry_get_value(e, buffer, sizeof buffer);
    if (std::strspn(buffer, " ") == std::strlen(buffer)) return false;
    std::snprintf(field, N, "%.*s", static_cast<int>(N - 1), buffer);
    return true;
  }

 private:
  ExifData* data_;
  ExifByteOrder order_;
};

// A zero stands for "not known" in the files of writers that fill every
// field (an APEX 0 would read as f/1 and 1 s): it stays 0, which is unknown.
float aperture_of(const ExifView& v) {
  double value = 0;
  if (v.rational(v.in(EXIF_IFD_EXIF, kFNumber), 0, value)) return static_cast<float>(value);
  if (v.rational(v.in(EXIF_IFD_EXIF, kApertureValue), 0, value) && value != 0)
    return static_cast<float>(std::pow(2.0, value / 2.0));
  return 0;
}

float exposure_time_of(const ExifView& v) {
  double value = 0;
  if (v.rational(v.in(EXIF_IFD_EXIF, kExposureTime), 0, value)) return static_cast<float>(value);
  if (v.rational(v.in(EXIF_IFD_EXIF, kShutterSpeedValue), 0, value) && value != 0)
    return static_cast<float>(1.0 / std::pow(2.0, value));
  return 0;
}

// "0000:00:00 00:00:00" and a date of blanks and colons are how cameras
// without a clock write an unknown date.
template <size_t N>
bool date_of(ExifEntry* e, char (&field)[N]) {
  if (!ExifView::text(e, field)) return false;
  if (std::strpbrk(field, "123456789")) return true;
  std::memset(field, 0, N);
  return false;
}

double coordinate_of(const ExifView& v, unsigned value_tag, unsigned reference_tag) {
  const ExifEntry* e = v.anywhere(value_tag);
  double degrees = 0, minutes = 0, seconds = 0;
  if (!v.rational(e, 0, degrees) || !v.rational(e, 1, minutes) || !v.rational(e, 2, seconds))
    return kNoCoordinate;
  const double result = degrees + minutes / 60.0 + seconds / 3600.0;
  char reference[8] = {};
  if (ExifView::text(v.anywhere(reference_tag), reference) &&
      (reference[0] == 'S' || reference[0] == 'W'))
    return -result;
  return result;
}

void fill_from_exif(const ExifView& v, BrumelinExif& r) {
  std::memset(&r, 0, sizeof r);
  r.gps_latitude = r.gps_longitude = kNoCoordinate;
  ExifView::text(v.in(EXIF_IFD_0, kMake), r.make);
  ExifView::text(v.in(EXIF_IFD_0, kModel), r.model);
  ExifView::text(v.in(EXIF_IFD_EXIF, kLensModel), r.lens);
  double focal = 0;
  if (v.rational(v.in(EXIF_IFD_EXIF, kFocalLength), 0, focal))
    r.focal_length = static_cast<float>(focal);
  r.aperture = aperture_of(v);
  r.exposure_time = exposure_time_of(v);
  r.iso = v.first_integer(v.in(EXIF_IFD_EXIF, kIsoSpeedRatings));
  if (!date_of(v.in(EXIF_IFD_EXIF, kDateTimeOriginal), r.date_time))
    date_of(v.in(EXIF_IFD_0, kDateTime), r.date_time);
  r.width = v.first_integer(v.in(EXIF_IFD_EXIF, kPixelXDimension));
  r.height = v.first_integer(v.in(EXIF_IFD_EXIF, kPixelYDimension));
  r.orientation = v.first_integer(v.in(EXIF_IFD_0, kOrientation));
  r.gps_latitude = coordinate_of(v, kGpsLatitude, kGpsLatitudeRef);
  r.gps_longitude = coordinate_of(v, kGpsLongitude, kGpsLongitudeRef);
}

// Decoders report garbage floats for some files; a cast of those is undefined.
int32_t whole_iso(float iso) {
  if (!(iso >= 0.0f && iso < 2147483520.0f)) return 0;
  return static_cast<int32_t>(iso);
}

}  // namespace

bool read_exif_file(const std::string& path, BrumelinExif& record) {
  const ExifDataPtr data = find_exif(path).data;
  if (!data) return false;
  fill_from_exif(ExifView(data.get()), record);
  return true;
}

void exif_from_loaded_image(const LoadedImage& image, BrumelinExif& r) {
  std::memset(&r, 0, sizeof r);
  r.gps_latitude = r.gps_longitude = kNoCoordinate;
  std::snprintf(r.make, sizeof r.make, "%.63s", image.make);
  std::snprintf(r.model, sizeof r.model, "%.63s", image.model);
  r.focal_length = image.focal_length;
  r.aperture = image.aperture;
  r.exposure_time = image.shutter;
  r.iso = whole_iso(image.iso);
  r.width = image.width;
  r.height = image.height;
  r.orientation = image.flip;
}

void complete_from_loaded_image(const LoadedImage& image, BrumelinExif& r) {
  if (!r.make[0]) std::snprintf(r.make, sizeof r.make, "%.63s", image.make);
  if (!r.model[0]) std::snprintf(r.model, sizeof r.model, "%.63s", image.model);
  if (r.width == 0 && r.height == 0) {
    r.width = image.width;
    r.height = image.height;
  }
}

}  // namespace brumelin

extern "C" int32_t brumelin_get_exif(EngineContext* ctx, BrumelinExif* record) {
  if (!ctx || !record) return BRUMELIN_ERR;
  return brumelin::guarded(ctx, [&]() -> int32_t {
    if (ctx->file_path.empty()) {
      ctx->fail("no file loaded");
      return BRUMELIN_ERR;
    }
    if (brumelin::read_exif_file(ctx->file_path, *record))
      brumelin::complete_from_loaded_image(ctx->image, *record);
    else
      brumelin::exif_from_loaded_image(ctx->image, *record);
    return BRUMELIN_OK;
  });
}

extern "C" int32_t brumelin_read_file_exif(const char* path, BrumelinExif* record) {
  if (!path || !record) return BRUMELIN_ERR;
  return brumelin::guarded(nullptr, [&]() -> int32_t {
    if (brumelin::read_exif_file(path, *record)) return BRUMELIN_OK;
    brumelin::exif_from_loaded_image(brumelin::LoadedImage{}, *record);
    return BRUMELIN_ERR_NO_EXIF;
  });
}
