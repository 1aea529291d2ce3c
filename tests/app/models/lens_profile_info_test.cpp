/*
 * Checks the sentence that tells which lens profile is in use. Each row gives lensProfileText() a
 * lookup result and a chosen profile name, empty for no choice. A chosen name wins over the
 * lookup; with neither, the text names the lens, or says "this lens" if that is empty too.
 */
#include "models/lens_profile_info.h"

#include <gtest/gtest.h>

namespace brumelin::app {
namespace {

using Status = LensProfileInfo::Status;

TEST(LensProfileText, NamesTheProfileInUseOrSaysThereIsNone) {
  const LensProfileInfo found{Status::found,
                              "OLYMPUS M.7-14mm F2.8",
                              "Olympus M.Zuiko Digital ED 7-14mm f/2.8 Pro",
                              7.0,
                              {}};
  LensProfileInfo fixed = found;
  fixed.profile = "Canon PowerShot SX60 HS & compatibles";
  // Has to read "57 mm": the stray decimals of a float must not reach the text.
  fixed.focalLength = 57.019001;
  // The focal length counts even without a profile: a chosen name is shown "at 4 mm" from here.
  LensProfileInfo unknown{Status::noProfile, "Brumelin Imaginary 3-5mm F9", "", 4.0, {}};
  LensProfileInfo noDatabase = unknown;
  // Only the status differs, and the text must stay the same.
  noDatabase.status = Status::noDatabase;
  LensProfileInfo nothingSaid{Status::noProfile, "", "", 0.0, {}};
  struct Case {
    const char* name;
    LensProfileInfo info;
    QString chosen;
    QString text;
  } cases[] = {
      {"found", found, "", "Olympus M.Zuiko Digital ED 7-14mm f/2.8 Pro at 7 mm"},
      {"a focal length of the EXIF's float, shortly", fixed, "",
       "Canon PowerShot SX60 HS & compatibles at 57 mm"},
      {"chosen over the one found", found, "Olympus M.Zuiko Digital 17mm f/1.8",
       "Olympus M.Zuiko Digital 17mm f/1.8 at 7 mm"},
      {"chosen where none was found", unknown, "Olympus M.Zuiko Digital 17mm f/1.8",
       "Olympus M.Zuiko Digital 17mm f/1.8 at 4 mm"},
      {"not in the database", unknown, "", "No profile for Brumelin Imaginary 3-5mm F9"},
      {"no database at all", noDatabase, "", "No profile for Brumelin Imaginary 3-5mm F9"},
      {"EXIF names no lens", nothingSaid, "", "No profile for this lens"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(lensProfileText(c.info, c.chosen), c.text);
  }
}

}  // namespace
}  // namespace brumelin::app
