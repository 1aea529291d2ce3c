#include "services/sidecar_store.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "sample_photos.h"

namespace brumelin::app {
namespace {

// A folder left alone keeps its sidecars as they are, even where the store
// could write; a photo beside it is written as ever.
TEST(SidecarStore, NeverWritesInAFolderLeftAlone) {
  QTemporaryDir dir;
  const QString sample = testing::samplePhoto("jpeg/sony_dsc-hx5v_gps.jpg");
  const QString kept = testing::copySample(sample, dir.filePath("samples/deeper/a.jpg"));
  const QString edited = testing::copySample(sample, dir.filePath("mine/b.jpg"));
  SidecarStore store;
  store.leaveFolderAlone(dir.filePath("samples"));
  for (const QString& photo : {kept, edited}) {
    store.writeSettings(photo, EditParams{}.copyWith({.exposure = 1.5}));
    store.writeRating(photo, 7);
  }
  store.finish();
  EXPECT_FALSE(QFile::exists(kept + ".xmp"));
  EXPECT_TRUE(QFile::exists(edited + ".xmp"));
  EXPECT_EQ(store.readSettings(edited).params.exposure, 1.5);
}

}  // namespace
}  // namespace brumelin::app
