#pragma once
// What the lens database makes of the open photo's lens, for the "Lens
// profile" row of the lens corrections.

#include <QString>
#include <QStringList>

namespace brumelin::app {

struct LensProfileInfo {
  enum class Status { noProfile, found, noDatabase };
  Status status = Status::noProfile;
  QString lens;             // as the photo names it; empty when EXIF says nothing
  QString profile;          // the database's name of the lens found; empty when none
  double focalLength = 0;   // from EXIF, millimetres
  QStringList makerLenses;  // the maker's lenses that fit the camera, to choose another

  bool operator==(const LensProfileInfo&) const = default;
};

// "<lens> at <f> mm" for the profile in use (`chosen`, the lens chosen from
// the maker's list, before the one found), else "No profile for <lens>".
QString lensProfileText(const LensProfileInfo& info, const QString& chosen);

}  // namespace brumelin::app
