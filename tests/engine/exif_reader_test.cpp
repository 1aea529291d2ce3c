/*
 * Checks the EXIF record that the engine hands out through its C interface, from ordinary images,
 * raws and damaged files. In most tests a photo is loaded into a context and the record is then
 * requested from that context, into memory filled with garbage so that unwritten bytes show. The
 * expected values come from sample photos, from tags written with exiftool into a fresh JPEG, or
 * from such a JPEG whose EXIF bytes were patched afterwards. Further tests cover what is reported
 * when the EXIF lacks a value, and the call that reads a file without loading it.
 */
#include "io/exif_reader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <opencv2/imgcodecs.hpp>

#include "brumelin.h"
#include "service_files.h"

using service_files::ExifPatcher;
using service_files::photo;
using service_files::ScratchDir;

namespace {

// Ties the engine's context to a scope, so that it is destroyed even when a failed ASSERT leaves
// the test early.
struct Context {
  EngineContext* ctx = brumelin_create_context();
  ~Context() { brumelin_destroy_context(ctx); }
};

// The record as the engine leaves it, starting from garbage so that every
// byte the engine forgets to write shows up.
struct ExifRead {
  int32_t rc = 0;
  BrumelinExif record;
};

// Can be called repeatedly on one context, each time with a freshly spoiled record. The 0xAB
// pattern is not a NaN when read as a double, so a NaN coordinate afterwards must have been
// written by the engine.
ExifRead read_exif(EngineContext* ctx) {
  ExifRead r;
  std::memset(&r.record, 0xAB, sizeof r.record);
  r.rc = brumelin_get_exif(ctx, &r.record);
  return r;
}

// The context is destroyed on return, while the record is a plain copy that outlives it. A failed
// load is only an EXPECT, because ASSERT cannot be used in a function that returns a value;
// callers therefore assert rc before they look at the record.
ExifRead load_and_read(const std::string& path, int scale = 4) {
  Context c;
  EXPECT_EQ(brumelin_load_arw(c.ctx, path.c_str(), scale), 0) << brumelin_last_error(c.ctx);
  return read_exif(c.ctx);
}

// Every string is NUL-padded to its end and the reserved word is zero.
void expect_fully_written(const BrumelinExif& r) {
  auto padded = [](const char* field, size_t size) {
    const size_t n = strnlen(field, size);
    // No NUL within the field means an unterminated text. strnlen stops at the field's size, so
    // the check itself never runs into the next field.
    if (n == size) return false;
    for (size_t i = n; i < size; ++i)
      if (field[i] != 0) return false;
    return true;
  };
  EXPECT_TRUE(padded(r.make, sizeof r.make));
  EXPECT_TRUE(padded(r.model, sizeof r.model));
  EXPECT_TRUE(padded(r.lens, sizeof r.lens));
  EXPECT_TRUE(padded(r.date_time, sizeof r.date_time));
  EXPECT_EQ(r.reserved, 0);
}

void expect_no_coordinates(const BrumelinExif& r) {
  // Zero is a real latitude and longitude, so a missing coordinate is NaN. NaN equals nothing, not
  // even itself, hence isnan and not a comparison.
  EXPECT_TRUE(std::isnan(r.gps_latitude));
  EXPECT_TRUE(std::isnan(r.gps_longitude));
}

std::string small_jpeg(const ScratchDir& dir, const std::string& name) {
  const std::string path = dir.file(name);
  // cv::Mat takes rows before columns, so the picture is 64 wide and 48 high.
  cv::imwrite(path, cv::Mat(48, 64, CV_8UC3, cv::Scalar(150, 120, 90)));
  return path;
}

}  // namespace

TEST(GetExif, NullArgumentsAndEmptyContext) {
  Context c;
  BrumelinExif record;
  EXPECT_EQ(brumelin_get_exif(nullptr, &record), -1);
  EXPECT_EQ(brumelin_get_exif(c.ctx, nullptr), -1);
  // Has to be checked before the next call, which sets the message. A null record returns the same
  // -1 as an empty context but leaves the error text empty.
  EXPECT_STREQ(brumelin_last_error(c.ctx), "");
  EXPECT_EQ(brumelin_get_exif(c.ctx, &record), -1);
  EXPECT_STREQ(brumelin_last_error(c.ctx), "no file loaded");
}

TEST(GetExif, CameraJpegWithGpsNorthEast) {
  const ExifRead r = load_and_read(photo("jpeg/sony_dsc-hx5v_gps.jpg"));
  ASSERT_EQ(r.rc, 0);
  expect_fully_written(r.record);
  EXPECT_STREQ(r.record.make, "SONY");
  EXPECT_STREQ(r.record.model, "DSC-HX5V");
  EXPECT_STREQ(r.record.lens, "");
  EXPECT_FLOAT_EQ(r.record.aperture, 3.5f);
  EXPECT_FLOAT_EQ(r.record.exposure_time, 1.0f / 250);
  EXPECT_EQ(r.record.iso, 125);
  EXPECT_STREQ(r.record.date_time, "2010:05:15 17:12:05");
  EXPECT_EQ(r.record.orientation, 1);
  // Degrees, minutes and seconds become a decimal: 51 + 46/60 + 43/3600 is about 51.7786. The
  // tolerance of 0.001 degrees is 3.6 seconds of arc, which absorbs the whole seconds used here.
  EXPECT_NEAR(r.record.gps_latitude, 51 + 46 / 60.0 + 43 / 3600.0, 1e-3);
  EXPECT_NEAR(r.record.gps_longitude, 8 + 21 / 60.0 + 56 / 3600.0, 1e-3);
}

TEST(GetExif, WestLongitudeIsNegativeAndMissingExposureIsZero) {
  const ExifRead r = load_and_read(photo("jpeg/htc_t-mobile_g1_tahoe_gps.jpg"));
  ASSERT_EQ(r.rc, 0);
  EXPECT_NEAR(r.record.gps_latitude, 39 + 18 / 60.0 + 24 / 3600.0, 1e-3);
  // The W reference turns the sum negative: 120 + 20/60 + 6/3600 gives -120.335.
  EXPECT_NEAR(r.record.gps_longitude, -(120 + 20 / 60.0 + 6 / 3600.0), 1e-3);
  // This photo has EXIF with coordinates but no exposure data, and the three fields must read 0
  // rather than keep the garbage.
  EXPECT_EQ(r.record.aperture, 0.0f);
  EXPECT_EQ(r.record.exposure_time, 0.0f);
  EXPECT_EQ(r.record.iso, 0);
}

TEST(GetExif, LensModelIsRead) {
  const ExifRead r = load_and_read(photo("jpeg/olympus_em1ii_bracket_1.jpg"));
  ASSERT_EQ(r.rc, 0);
  EXPECT_STREQ(r.record.lens, "OLYMPUS M.7-14mm F2.8");
  EXPECT_FLOAT_EQ(r.record.exposure_time, 1.0f / 15);
  expect_no_coordinates(r.record);
}

// Values written with exiftool into a fresh JPEG, one case per rule.
struct TagCase {
  const char* name;
  std::string exiftool_args;
  // Each case brings its own assertions, so a new rule needs only a new row and no change to the
  // test body.
  std::function<void(const BrumelinExif&)> check;
};

class ExifTags : public ::testing::TestWithParam<TagCase> {};

// Writes the tags, loads the JPEG as the program would and reads the record back. The padding
// check applies to every case, before the case's own check runs.
TEST_P(ExifTags, AreDecoded) {
  ScratchDir dir;
  const std::string path = small_jpeg(dir, "tagged.jpg");
  ASSERT_TRUE(service_files::exiftool(GetParam().exiftool_args, path));
  const ExifRead r = load_and_read(path);
  ASSERT_EQ(r.rc, 0);
  expect_fully_written(r.record);
  GetParam().check(r.record);
}

// Longer than both limits tested below, 63 and 127 characters, so all three texts have to be cut.
const std::string kLongText(200, 'x');

// Where a case writes two related tags, their values differ so that the result shows which one
// won: FNumber 2.8 beside ApertureValue 5.6 must give 2.8. The name of each case becomes part of
// the test's name, so it must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Rules, ExifTags,
    ::testing::Values(
        TagCase{"FNumber", "-FNumber=2.8 -ApertureValue=5.6",
                [](const BrumelinExif& r) { EXPECT_NEAR(r.aperture, 2.8f, 1e-6); }},
        // ApertureValue is APEX: exiftool stores 3 for f/2.83.
        TagCase{"ApertureValueFallback", "-ApertureValue=2.8284271",
                [](const BrumelinExif& r) { EXPECT_NEAR(r.aperture, std::pow(2.0, 1.5), 1e-4); }},
        TagCase{"ExposureTime", "-ExposureTime=1/250 -ShutterSpeedValue=1/8",
                [](const BrumelinExif& r) { EXPECT_FLOAT_EQ(r.exposure_time, 0.004f); }},
        // ShutterSpeedValue is APEX: exiftool stores 8 for 1/256 s.
        TagCase{"ShutterSpeedFallback", "-ShutterSpeedValue=1/256",
                [](const BrumelinExif& r) { EXPECT_FLOAT_EQ(r.exposure_time, 1.0f / 256); }},
        // A 4 s exposure has the signed APEX value -2.
        TagCase{"NegativeShutterSpeed", "-ShutterSpeedValue=4",
                [](const BrumelinExif& r) { EXPECT_FLOAT_EQ(r.exposure_time, 4.0f); }},
        TagCase{"NoExposureTags", "-Make=Acme",
                [](const BrumelinExif& r) {
                  EXPECT_EQ(r.aperture, 0.0f);
                  EXPECT_EQ(r.exposure_time, 0.0f);
                  EXPECT_EQ(r.focal_length, 0.0f);
                  EXPECT_EQ(r.iso, 0);
                  EXPECT_STREQ(r.date_time, "");
                  // EXIF's orientation codes run from 1 to 8, so 0 can only mean that none was
                  // given.
                  EXPECT_EQ(r.orientation, 0);
                }},
        TagCase{"IsoFocalOrientation", "-ISO=3200 -FocalLength=35 -Orientation#=8",
                [](const BrumelinExif& r) {
                  EXPECT_EQ(r.iso, 3200);
                  EXPECT_FLOAT_EQ(r.focal_length, 35.0f);
                  EXPECT_EQ(r.orientation, 8);
                }},
        TagCase{"DateTimeOriginalWins",
                "-DateTimeOriginal='2021:01:02 03:04:05' -ModifyDate='2022:02:02 02:02:02'",
                [](const BrumelinExif& r) { EXPECT_STREQ(r.date_time, "2021:01:02 03:04:05"); }},
        TagCase{"DateTimeFallback", "-ModifyDate='2022:02:02 02:02:02'",
                [](const BrumelinExif& r) { EXPECT_STREQ(r.date_time, "2022:02:02 02:02:02"); }},
        TagCase{"PixelDimensions", "-ExifImageWidth=4000 -ExifImageHeight=3000",
                [](const BrumelinExif& r) {
                  // The picture itself is 64x48: the size stated in the EXIF takes precedence over
                  // the one decoded.
                  EXPECT_EQ(r.width, 4000);
                  EXPECT_EQ(r.height, 3000);
                }},
        TagCase{"LongTextsAreTruncated",
                "-Make=" + kLongText + " -Model=" + kLongText + " -LensModel=" + kLongText,
                [](const BrumelinExif& r) {
                  // The lens text may be twice as long as the maker and the model. That a NUL
                  // follows the last character kept was already checked by expect_fully_written.
                  EXPECT_EQ(std::string(r.make), kLongText.substr(0, 63));
                  EXPECT_EQ(std::string(r.model), kLongText.substr(0, 63));
                  EXPECT_EQ(std::string(r.lens), kLongText.substr(0, 127));
                }},
        TagCase{"SouthWest",
                "-GPSLatitude=48.5 -GPSLatitudeRef=S -GPSLongitude=2.25 -GPSLongitudeRef=W",
                [](const BrumelinExif& r) {
                  // The sign comes from the reference tag alone. 48.5 and 2.25 are whole minutes
                  // (48 degrees 30, 2 degrees 15) and exact in binary, so an exact comparison
                  // works.
                  EXPECT_DOUBLE_EQ(r.gps_latitude, -48.5);
                  EXPECT_DOUBLE_EQ(r.gps_longitude, -2.25);
                }},
        TagCase{"NorthEast",
                "-GPSLatitude=48.5 -GPSLatitudeRef=N -GPSLongitude=2.25 -GPSLongitudeRef=E",
                [](const BrumelinExif& r) {
                  EXPECT_DOUBLE_EQ(r.gps_latitude, 48.5);
                  EXPECT_DOUBLE_EQ(r.gps_longitude, 2.25);
                }},
        TagCase{"NoReferenceMeansPositive", "-GPSLatitude=48.5 -GPSLongitude=2.25",
                [](const BrumelinExif& r) {
                  EXPECT_DOUBLE_EQ(r.gps_latitude, 48.5);
                  EXPECT_DOUBLE_EQ(r.gps_longitude, 2.25);
                }},
        TagCase{"LittleEndianBlock",
                "-ExifByteOrder=II -FNumber=4 -ISO=640 -GPSLatitude=10.5 -GPSLatitudeRef=S",
                [](const BrumelinExif& r) {
                  EXPECT_FLOAT_EQ(r.aperture, 4.0f);
                  EXPECT_EQ(r.iso, 640);
                  EXPECT_DOUBLE_EQ(r.gps_latitude, -10.5);
                  // Only a latitude was written: each coordinate stands on its own, and one
                  // without the other is still reported.
                  EXPECT_TRUE(std::isnan(r.gps_longitude));
                }}),
    [](const auto& row) { return std::string(row.param.name); });

// Blocks no writer produces, made by patching a written one byte by byte.
class PatchedExif : public ::testing::Test {
 protected:
  // Writes the tags, patches the block, reads the record back.
  ExifRead patched(const std::string& args, const std::function<void(ExifPatcher&)>& patch) {
    // One fixed name is enough, because the fixture and its directory are created anew for each
    // test.
    const std::string path = small_jpeg(dir_, "patched.jpg");
    EXPECT_TRUE(service_files::exiftool(args, path));
    ExifPatcher patcher(path);
    EXPECT_TRUE(patcher.valid());
    // An ASSERT that fails inside the patch leaves only the patch function. The file is still
    // saved and read, so the checks after it run as well and may fail in turn.
    patch(patcher);
    patcher.save(path);
    return load_and_read(path);
  }
  ScratchDir dir_;
};

TEST_F(PatchedExif, TwoGpsComponentsGiveNoCoordinate) {
  const ExifRead r = patched("-GPSLatitude=48.5 -GPSLatitudeRef=S", [](ExifPatcher& p) {
    ASSERT_NE(p.entry(2), 0u);
    // Tag 2 of the GPS directory is the latitude, stored as three rationals for degrees, minutes
    // and seconds. With a count of 2 the seconds are missing, and the whole coordinate is dropped
    // instead of being built from the first two.
    p.set_count(p.entry(2), 2);
  });
  ASSERT_EQ(r.rc, 0);
  EXPECT_TRUE(std::isnan(r.record.gps_latitude));
}

TEST_F(PatchedExif, ZeroDenominatorsReadAsZero) {
  const ExifRead r = patched("-FNumber=2.8 -ApertureValue=5.6 -FocalLength=50 -GPSLatitude=48.5",
                             [](ExifPatcher& p) {
                               for (uint16_t tag : {uint16_t{0x829D}, uint16_t{0x920A}}) {
                                 ASSERT_NE(p.entry(tag), 0u);
                                 // A rational is eight bytes, numerator first, so + 4 reaches the
                                 // denominator. The latitude below holds three of them, 24 bytes,
                                 // and its first denominator belongs to the degrees.
                                 p.set32(p.value_at(p.entry(tag), 8) + 4, 0);
                               }
                               p.set32(p.value_at(p.entry(2), 24) + 4, 0);  // degrees 48/0
                             });
  ASSERT_EQ(r.rc, 0);
  EXPECT_EQ(r.record.aperture, 0.0f) << "a present FNumber of x/0 is 0, not the APEX fallback";
  EXPECT_EQ(r.record.focal_length, 0.0f);
  // 48/0 degrees count as 0 while the 30 minutes stay sound: 0 + 30/60 = 0.5.
  EXPECT_DOUBLE_EQ(r.record.gps_latitude, 0.5);
}

// PixelXDimension may be a LONG; in a big-endian block its first 16 bits are
// the high half, so the value is read by its declared format.
TEST_F(PatchedExif, LongPixelDimensionInBigEndianBlock) {
  // 4000 is 00 00 0F A0 as a big-endian LONG. Reading only the first two bytes, as for a SHORT,
  // would give 0.
  const ExifRead r = patched("-ExifByteOrder=MM -ExifImageWidth=4000", [](ExifPatcher& p) {
    const size_t e = p.entry(0xA002);
    ASSERT_NE(e, 0u);
    p.set_type(e, 4);
    // A directory entry is tag (2 bytes), type (2), count (4) and value (4), so the value starts
    // at + 8. Type 4 is LONG, and a single one fits in the entry itself.
    p.set32(e + 8, 4000);
  });
  ASSERT_EQ(r.rc, 0);
  EXPECT_EQ(r.record.width, 4000);
}

// Absurd counts and wrong types: nothing is read out of bounds (the sanitizer
// build checks that) and the sound tags are still reported.
TEST_F(PatchedExif, AbsurdEntriesAreReadSafely) {
  const ExifRead r = patched(
      "-Make=Acme -Model=Box -FNumber=2.8 -ApertureValue=5.6 -ISO=100 -ExposureTime=1/60 "
      "-GPSLatitude=48.5 -GPSLongitude=2.25 -DateTimeOriginal='2021:01:02 03:04:05'",
      [](ExifPatcher& p) {
        p.set_count(p.entry(0x010F), 0x7FFFFFFF);  // Make: 2 GB of text
        p.set_type(p.entry(0x829D), 3);            // FNumber as a SHORT
        p.set_count(p.entry(0x8827), 0xFFFFFFFF);  // ISO: 4 G shorts
        p.set_type(p.entry(2), 2);                 // GPSLatitude as ASCII
        p.set_type(p.entry(4), 3);                 // GPSLongitude as SHORTs
        // Eight bytes times 0x20000000 is exactly 2^32, which becomes 0 in 32-bit arithmetic; a
        // bounds check on such a product would let the entry through.
        p.set_count(p.entry(0x829A), 0x20000000);  // ExposureTime: 4 GB of rationals
        p.set_type(p.entry(0x9003), 12);           // DateTimeOriginal as doubles
      });
  ASSERT_EQ(r.rc, 0);
  expect_fully_written(r.record);
  EXPECT_STREQ(r.record.model, "Box");
  // The tolerance is wider than for a plain FNumber because the value passes through its APEX
  // form, 2 * log2(5.6), about 4.97, and back.
  EXPECT_NEAR(r.record.aperture, 5.6f, 1e-3) << "a non-rational FNumber counts as absent";
  expect_no_coordinates(r.record);
}

TEST_F(PatchedExif, ExifDirectoryPastTheEndIsIgnored) {
  const ExifRead r = patched("-Make=Acme -FNumber=2.8 -ISO=100",
                             [](ExifPatcher& p) { p.set32(p.entry(0x8769) + 8, 0x7FFFFFF0); });
  ASSERT_EQ(r.rc, 0);
  expect_fully_written(r.record);
  EXPECT_STREQ(r.record.make, "Acme");
  EXPECT_EQ(r.record.aperture, 0.0f);
  EXPECT_EQ(r.record.iso, 0);
}

// A raw's EXIF is read from its own directories, which libexif's loader
// does not find; what they leave out of the picture's size is the decoder's.
TEST(ExifFallback, SyntheticArwReportsItsOwnExifAndTheDecodersSize) {
  const ExifRead r = load_and_read(photo("raw/generated/gen_livingroom_sony_synthetic.arw"), 4);
  ASSERT_EQ(r.rc, 0);
  expect_fully_written(r.record);
  EXPECT_STREQ(r.record.make, "SONY");  // the decoder's spelling is "Sony"
  EXPECT_STREQ(r.record.model, "ILCE-7M3");
  EXPECT_STREQ(r.record.lens, "FE 16-35mm F4 ZA OSS");
  EXPECT_STREQ(r.record.date_time, "2020:10:27 14:49:45");
  EXPECT_FLOAT_EQ(r.record.aperture, 8.0f);
  EXPECT_FLOAT_EQ(r.record.exposure_time, 0.2f);
  EXPECT_FLOAT_EQ(r.record.focal_length, 16.0f);
  EXPECT_EQ(r.record.iso, 250);
  EXPECT_EQ(r.record.width, 300);  // 1200x800 decoded at half size, then halved
  EXPECT_EQ(r.record.height, 200);
  EXPECT_EQ(r.record.orientation, 1);  // EXIF's code; the decoder's would be 0
  expect_no_coordinates(r.record);
}

TEST(ExifFallback, OrientationIsTheDecodersFlipCode) {
  const ExifRead r = load_and_read(photo("raw/generated/gen_bggr_rgbthumb_orient6.dng"), 4);
  ASSERT_EQ(r.rc, 0);
  EXPECT_EQ(r.record.orientation, 6);  // LibRaw's code for a quarter turn clockwise
  EXPECT_EQ(r.record.width, 192);
  EXPECT_EQ(r.record.height, 256);
  EXPECT_EQ(r.record.iso, 800);
}

TEST(ExifFallback, OrdinaryImageWithoutExifGivesAnEmptyRecord) {
  const ExifRead r = load_and_read(photo("other/nikon_p6000_derived.bmp"));
  ASSERT_EQ(r.rc, 0);
  BrumelinExif empty;
  std::memset(&empty, 0, sizeof empty);
  // The comparison stops at gps_latitude because missing coordinates are NaN, whose bytes are not
  // zero. Up to there every byte counts, so the garbage that read_exif put in must be gone.
  EXPECT_EQ(std::memcmp(&r.record, &empty, offsetof(BrumelinExif, gps_latitude)), 0);
  expect_no_coordinates(r.record);
}

TEST(ExifFallback, DecoderGarbageIsoIsNotCast) {
  brumelin::LoadedImage image;
  BrumelinExif r;
  // Converting NaN, infinity or a float beyond the integer's range to an integer is undefined, so
  // such values have to be caught before the cast. -5 could be converted but is no ISO, and also
  // gives 0.
  for (float iso : {NAN, INFINITY, -5.0f, 1e20f}) {
    image.iso = iso;
    brumelin::exif_from_loaded_image(image, r);
    EXPECT_EQ(r.iso, 0) << iso;
  }
  image.iso = 199.9f;
  brumelin::exif_from_loaded_image(image, r);
  // The fraction is cut off, not rounded: 199.9 becomes 199.
  EXPECT_EQ(r.iso, 199);
}

// The file's content never makes the read fail: a file overwritten with
// garbage after loading gives the fallback record.
TEST(ExifFallback, FileDamagedAfterLoading) {
  ScratchDir dir;
  const std::string path = dir.file("changing.jpg");
  service_files::write_bytes(path, service_files::read_bytes(photo("jpeg/sony_dsc-hx5v_gps.jpg")));
  Context c;
  ASSERT_EQ(brumelin_load_arw(c.ctx, path.c_str(), 4), 0);
  // An empty file; the start of a JPEG whose APP1 segment declares 0xFFFF = 65535 bytes but ends
  // after "Ex"; and 5000 equal bytes that begin with no JPEG marker.
  for (const std::vector<uint8_t>& damage :
       {std::vector<uint8_t>{}, std::vector<uint8_t>{0xFF, 0xD8, 0xFF, 0xE1, 0xFF, 0xFF, 'E', 'x'},
        std::vector<uint8_t>(5000, 0x5A)}) {
    service_files::write_bytes(path, damage);
    // The context still holds the photo loaded before the damage, yet the maker comes back empty:
    // the file is read again at this call, not remembered from the load.
    const ExifRead r = read_exif(c.ctx);
    EXPECT_EQ(r.rc, 0);
    EXPECT_STREQ(r.record.make, "");
    EXPECT_TRUE(std::isnan(r.record.gps_latitude));
  }
  std::filesystem::remove(path);
  // Even with the file gone the call succeeds, because the photo is still loaded in the context.
  EXPECT_EQ(read_exif(c.ctx).rc, 0);
}

// The EXIF of a file that does not load: a raw cut short in a copy keeps its
// directories, and a file without EXIF says so with an empty record.
TEST(ReadFileExif, NeedsNoLoadedPhoto) {
  BrumelinExif r;
  EXPECT_EQ(brumelin_read_file_exif(nullptr, &r), -1);
  EXPECT_EQ(brumelin_read_file_exif(photo("raw/bad/gen_truncated_1MB.dng").c_str(), nullptr), -1);

  const std::string truncated = photo("raw/bad/gen_truncated_1MB.dng");
  {
    // The inner block destroys this context before the file is read below, so the EXIF cannot come
    // from a load that got part of the way.
    Context c;
    ASSERT_NE(brumelin_load_arw(c.ctx, truncated.c_str(), 4), 0) << "the raw data is cut off";
  }
  std::memset(&r, 0xAB, sizeof r);
  ASSERT_EQ(brumelin_read_file_exif(truncated.c_str(), &r), 0);
  expect_fully_written(r);
  EXPECT_STREQ(r.make, "Brumelin");
  EXPECT_STREQ(r.lens, "OLYMPUS M.7-14mm F2.8");
  EXPECT_EQ(r.iso, 200);
  EXPECT_FLOAT_EQ(r.exposure_time, 1.0f / 15);
  EXPECT_STREQ(r.date_time, "2018:05:11 15:04:12");
  EXPECT_NEAR(r.gps_latitude, 40.7128, 1e-4);

  // A FIFO would block a reader that opened it: it must not be opened.
  ScratchDir dir;
  const std::string fifo = dir.file("fifo.jpg");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // A picture without EXIF, an empty file, a missing one, a directory and a FIFO all give the same
  // error code.
  for (const std::string& none :
       {photo("other/nikon_p6000_derived.bmp"), photo("raw/bad/empty_zero_bytes.nef"),
        photo("no/such/file.dng"), photo("jpeg"), fifo}) {
    SCOPED_TRACE(none);
    std::memset(&r, 0xAB, sizeof r);
    EXPECT_EQ(brumelin_read_file_exif(none.c_str(), &r), BRUMELIN_ERR_NO_EXIF);
    BrumelinExif empty;
    std::memset(&empty, 0, sizeof empty);
    // The record is cleared on failure too, so a caller who ignores the code sees an empty record
    // with NaN coordinates and not old memory.
    EXPECT_EQ(std::memcmp(&r, &empty, offsetof(BrumelinExif, gps_latitude)), 0);
    expect_no_coordinates(r);
  }
}
