/*
 * Checks how the EXIF C record becomes an ImageMetadata and how that value reads as text.
 * fullRecord() supplies a valid record; the absence table damages one field of it per row and
 * converts it again, so a failing row points at one rule. The formatting, orientation and
 * text-form tests start from hand-made values instead of a record. The last test carries the
 * converted record on into FileExifSummary.
 */
#include "models/image_metadata.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "ffi/exif_record.h"

namespace brumelin::app {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Starts from a zeroed record, so the bytes behind each copied string are zero. Every value set
// here converts to something present and differs from its fallback, which the absence table relies
// on when it compares a damaged record with this one.
BrumelinExif fullRecord() {
  BrumelinExif r{};
  std::strcpy(r.make, "Maker");
  std::strcpy(r.model, "Model \xE9");  // Latin-1 é
  std::strcpy(r.lens, "24-70mm F2.8");
  r.focal_length = 35.0f;
  r.aperture = 2.8f;
  r.exposure_time = 0.004f;
  r.iso = 400;
  std::strcpy(r.date_time, "2024:05:01 10:20:30");
  r.width = 6000;
  r.height = 4000;
  r.orientation = 6;
  r.gps_latitude = 48.1;
  r.gps_longitude = 11.5;
  return r;
}

TEST(ImageMetadata, FromCStructReadsEveryField) {
  const ImageMetadata m = metadataFromExif(fullRecord());
  EXPECT_EQ(m.cameraMake, QStringLiteral("Maker"));
  // The single byte E9 in the record must come out as é, spelled here as its two UTF-8 bytes.
  // Reading the field as UTF-8 would fail, because E9 alone is not valid there.
  EXPECT_EQ(m.cameraModel, QString::fromUtf8("Model \xC3\xA9"));
  EXPECT_EQ(m.lens, QStringLiteral("24-70mm F2.8"));
  EXPECT_EQ(m.focalLength, 35.0);
  EXPECT_EQ(m.aperture, 2.8);  // the float's shortest decimal, not 2.799999952316284
  // As with the aperture, plain widening of 0.004f would give about 0.00400000019, which is not
  // equal to 0.004.
  EXPECT_EQ(m.shutterSpeed, 0.004);
  EXPECT_EQ(m.iso, 400);
  EXPECT_EQ(m.dateTime, QStringLiteral("2024:05:01 10:20:30"));
  EXPECT_EQ(m.imageWidth, 6000);
  EXPECT_EQ(m.imageHeight, 4000);
  EXPECT_EQ(m.orientation, ExifOrientation::rotate90);
  EXPECT_EQ(m.gps, (GpsCoordinates{48.1, 11.5}));
  EXPECT_EQ(m.apertureFormatted(), QStringLiteral("f/2.8"));
  // 1 / 0.004 = 250.
  EXPECT_EQ(m.shutterSpeedFormatted(), QStringLiteral("1/250"));
}

TEST(ImageMetadata, FromCStructAbsenceRules) {
  struct Case {
    const char* name;
    // The lambdas capture nothing, so they convert to plain function pointers; kNaN needs no
    // capture because it is a namespace constant.
    void (*damage)(BrumelinExif&);
    bool (*isAbsent)(const ImageMetadata&);
  } cases[] = {
      {"empty make", [](BrumelinExif& r) { r.make[0] = 0; },
       [](const ImageMetadata& m) { return !m.cameraMake; }},
      {"empty date", [](BrumelinExif& r) { r.date_time[0] = 0; },
       [](const ImageMetadata& m) { return !m.dateTime; }},
      {"zero focal length", [](BrumelinExif& r) { r.focal_length = 0; },
       [](const ImageMetadata& m) { return !m.focalLength; }},
      {"negative aperture", [](BrumelinExif& r) { r.aperture = -1; },
       [](const ImageMetadata& m) { return !m.aperture && !m.apertureFormatted(); }},
      {"NaN shutter", [](BrumelinExif& r) { r.exposure_time = std::nanf(""); },
       [](const ImageMetadata& m) { return !m.shutterSpeed && !m.shutterSpeedFormatted(); }},
      {"infinite aperture", [](BrumelinExif& r) { r.aperture = INFINITY; },
       [](const ImageMetadata& m) { return !m.aperture && !m.apertureFormatted(); }},
      {"infinite shutter", [](BrumelinExif& r) { r.exposure_time = INFINITY; },
       [](const ImageMetadata& m) { return !m.shutterSpeed && !m.shutterSpeedFormatted(); }},
      {"ISO 0", [](BrumelinExif& r) { r.iso = 0; }, [](const ImageMetadata& m) { return !m.iso; }},
      {"NaN longitude", [](BrumelinExif& r) { r.gps_longitude = kNaN; },
       [](const ImageMetadata& m) { return !m.gps; }},
      {"NaN latitude", [](BrumelinExif& r) { r.gps_latitude = kNaN; },
       [](const ImageMetadata& m) { return !m.gps; }},
      {"orientation 9", [](BrumelinExif& r) { r.orientation = 9; },
       [](const ImageMetadata& m) { return m.orientation == ExifOrientation::normal; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh record per row keeps the damage of one row out of the next.
    BrumelinExif record = fullRecord();
    c.damage(record);
    const ImageMetadata m = metadataFromExif(record);
    EXPECT_TRUE(c.isAbsent(m));
    // Catches damage that changed nothing, and a comparison that overlooks the field. Orientation
    // 9 becomes normal, for example, which differs from the rotate90 that 6 gives.
    EXPECT_NE(m, metadataFromExif(fullRecord()));
  }
}

// Fills make to its last byte, so no zero ends the text and the conversion has to stop at the
// field's 64 bytes. The text in model gives a reader that runs on something to pick up, which
// would make the result longer than 64 letters.
TEST(ImageMetadata, FullWidthTextFieldNeedsNoTerminator) {
  BrumelinExif record{};
  std::memset(record.make, 'A', sizeof record.make);
  std::strcpy(record.model, "next field");
  EXPECT_EQ(metadataFromExif(record).cameraMake, QString(64, QLatin1Char('A')));
}

ImageMetadata withShutter(double seconds) { return {.shutterSpeed = seconds}; }
ImageMetadata withAperture(double fNumber) { return {.aperture = fNumber}; }

// One second marks the change of form: 1.0 reads "1.0s", while 0.5 becomes "1/2" from its
// reciprocal. Whole f-numbers lose their decimals, so 8.0 reads "f/8" but 5.6 keeps its digit.
TEST(ImageMetadata, ShutterAndApertureFormatting) {
  constexpr auto kShutter = &ImageMetadata::shutterSpeedFormatted;
  constexpr auto kAperture = &ImageMetadata::apertureFormatted;
  struct Case {
    ImageMetadata metadata;
    // Both formatters have the same signature, so one column can hold a pointer to either.
    decltype(kShutter) format;
    const char* text;
  } cases[] = {
      {withShutter(30.0), kShutter, "30.0s"},        {withShutter(2.0), kShutter, "2.0s"},
      {withShutter(1.0), kShutter, "1.0s"},          {withShutter(0.5), kShutter, "1/2"},
      {withShutter(1.0 / 3), kShutter, "1/3"},       {withShutter(0.004), kShutter, "1/250"},
      {withShutter(1.0 / 8000), kShutter, "1/8000"}, {withAperture(8.0), kAperture, "f/8"},
      {withAperture(16.0), kAperture, "f/16"},       {withAperture(5.6), kAperture, "f/5.6"},
      {withAperture(1.4), kAperture, "f/1.4"},       {withAperture(2.0), kAperture, "f/2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ((c.metadata.*c.format)(), QString::fromLatin1(c.text));
  }
}

// Tries 0 and 9, just outside the range 1 to 8, and a negative number; these must give normal and
// not an enum value without a name.
TEST(ExifOrientation, FromValueFallsBackToNormal) {
  struct Case {
    int value;
    ExifOrientation expected;
  } cases[] = {{0, ExifOrientation::normal},
               {9, ExifOrientation::normal},
               {-1, ExifOrientation::normal},
               {1, ExifOrientation::normal},
               {6, ExifOrientation::rotate90},
               {8, ExifOrientation::rotate270},
               {5, ExifOrientation::mirrorHorizontalRotate270}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(exifOrientationFromValue(c.value), c.expected);
  }
}

TEST(ImageMetadata, EqualityHashAndText) {
  const ImageMetadata a = metadataFromExif(fullRecord());
  EXPECT_EQ(a, metadataFromExif(fullRecord()));
  // Equal values must hash alike, or lookups in hashed containers would miss them. Two separate
  // conversions are compared, not one object with itself.
  EXPECT_EQ(std::hash<ImageMetadata>{}(a),
            std::hash<ImageMetadata>{}(metadataFromExif(fullRecord())));
  EXPECT_EQ(ImageMetadata{}.toString(),
            "ImageMetadata(cameraMake: null, cameraModel: null, lens: null, focalLength: null, "
            "aperture: null, shutterSpeed: null, iso: null, dateTime: null, imageWidth: 0, "
            "imageHeight: 0, orientation: ExifOrientation.normal, gps: null)");
  // The second closing parenthesis ends ImageMetadata itself, so the match also pins gps as the
  // last field.
  EXPECT_NE(a.toString().find("gps: GpsCoordinates(48.1, 11.5))"), std::string::npos);
}

TEST(FileExifSummary, TakesIsoAndTheFormattedTexts) {
  const FileExifSummary summary = FileExifSummary::fromMetadata(metadataFromExif(fullRecord()));
  EXPECT_EQ(summary, (FileExifSummary{400, QStringLiteral("f/2.8"), QStringLiteral("1/250")}));
  // Metadata without these values must give a summary equal to the default one, with no
  // placeholder text.
  EXPECT_EQ(FileExifSummary::fromMetadata(ImageMetadata{}), FileExifSummary{});
}

}  // namespace
}  // namespace brumelin::app
