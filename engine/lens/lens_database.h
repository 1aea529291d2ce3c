// Finding a photo's camera and lens in the lensfun database, whose names are
// spelled otherwise than cameras write them into EXIF.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "develop_params.h"

struct lfDatabase;
struct lfCamera;

namespace brumelin {

// What EXIF says of the shot.
struct LensQuery {
  std::string make;
  std::string model;
  std::string lens;  // LensModel; empty for most fixed-lens cameras
  float focal_length = 0;
  float aperture = 0;
};

struct LensMatch {
  enum class Status { no_profile, found, no_database };
  Status status = Status::no_profile;
  std::string profile_name;                  // the database's, when found
  std::optional<LensCorrection> correction;  // when found
};

class LensDatabase {
 public:
  // Every lensfun XML file of `folder`; a missing or empty folder gives a
  // database that knows nothing.
  static std::unique_ptr<LensDatabase> open_folder(const std::string& folder);
  // The process's own, opened on first use: the folder in BRUMELIN_LENSFUN_DB
  // when set, else where lensfun itself looks: its fetched updates or
  // Debian's /usr/share/lensfun/version_1, then the user's
  // ~/.local/share/lensfun/version_1.
  static const LensDatabase& shared();

  ~LensDatabase();
  LensDatabase(const LensDatabase&) = delete;
  LensDatabase& operator=(const LensDatabase&) = delete;

  bool empty() const { return !has_lenses_; }
  // `chosen`: a database lens name to use instead of EXIF's, empty for none.
  LensMatch find(const LensQuery& query, const std::string& chosen = {}) const;
  // The maker's lenses that fit the camera, by name, sorted by focal length.
  std::vector<std::string> maker_lenses(const LensQuery& query) const;

 private:
  explicit LensDatabase(lfDatabase* db);
  const lfCamera* find_camera(const LensQuery& query) const;

  lfDatabase* db_;
  bool has_lenses_;
};

// "OLYMPUS IMAGING CORP.  " → "OLYMPUS IMAGING CORP.": EXIF pads its texts.
std::string trimmed(const std::string& text);

}  // namespace brumelin
