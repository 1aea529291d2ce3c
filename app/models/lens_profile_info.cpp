#include "models/lens_profile_info.h"

namespace brumelin::app {

QString lensProfileText(const LensProfileInfo& info, const QString& chosen) {
  const QString used = chosen.isEmpty() ? info.profile : chosen;
  // A chosen lens is one of the database's, so it has a profile.
  if (!used.isEmpty() && info.focalLength > 0 &&
      (info.status == LensProfileInfo::Status::found || !chosen.isEmpty()))
    return QStringLiteral("%1 at %2 mm").arg(used, QString::number(info.focalLength, 'g', 3));
  return QStringLiteral("No profile for %1")
      .arg(info.lens.isEmpty() ? QStringLiteral("this lens") : info.lens);
}

}  // namespace brumelin::app
