// Sample photos for tests that change or delete them: copies in a folder of
// the test's own.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

namespace brumelin::app::testing {

inline const QString kSamplePhotos = QStringLiteral(BRUMELIN_PHOTOS);

// Copies a sample to `target`, making its folders. Copies keep the samples'
// read-only mode, which would outlive the temporary folder, so the copy is
// made writable.
inline QString copySample(const QString& source, const QString& target) {
  QDir().mkpath(QFileInfo(target).path());
  EXPECT_TRUE(QFile::copy(source, target)) << source.toStdString();
  QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  return target;
}

}  // namespace brumelin::app::testing
