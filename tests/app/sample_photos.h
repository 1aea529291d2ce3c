// Sample photos for tests that change or delete them: copies in a folder of
// the test's own.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

namespace brumelin::app::testing {

inline const QString kSamplePhotos = QStringLiteral(BRUMELIN_PHOTOS);

// A sample by its path below the samples' folder.
inline QString samplePhoto(const QString& relative) { return kSamplePhotos + '/' + relative; }

// Copies a sample to `target`, making its folders. Copies keep the samples'
// read-only mode, which would outlive the temporary folder, so the copy is
// made writable.
inline QString copySample(const QString& source, const QString& target) {
  QDir().mkpath(QFileInfo(target).path());
  EXPECT_TRUE(QFile::copy(source, target)) << source.toStdString();
  QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  return target;
}

// The samples most holder and view tests open, and a folder of the test's
// own (made first, so that members can keep their files in it) with the
// shots copied into it.
class SampleShots {
 protected:
  static inline const QString kPhotos = kSamplePhotos;
  static inline const QString kKitchen =
      samplePhoto("raw/generated/gen_kitchen_rggb_jpegpreview_gps.dng");
  // Shaped like a Sony ARW, but made by our own generator.
  static inline const QString kLivingRoom =
      samplePhoto("raw/generated/gen_livingroom_sony_synthetic.arw");
  static inline const QString kTruncated = samplePhoto("raw/bad/gen_truncated_1MB.dng");

  // Copies a sample into the folder of shots under a new name.
  QString copy(const QString& source, const QString& name) {
    return copySample(source, dir.filePath("shots/" + name));
  }
  QString shots() const { return dir.filePath("shots"); }

  QTemporaryDir dir;
};

}  // namespace brumelin::app::testing
