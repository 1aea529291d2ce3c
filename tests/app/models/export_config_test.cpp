#include "models/export_config.h"

#include <gtest/gtest.h>

#include <unordered_set>

namespace brumelin::app {
namespace {

TEST(ExportConfig, DefaultsAndTextForm) {
  const ExportConfig config;
  EXPECT_EQ(config.toString(),
            "ExportConfig(format: ExportFormat.jpeg, quality: 100, pngBitDepth: 16, "
            "colorSpace: ExportColorSpace.sRGB, embedIcc: true, "
            "exifHandling: ExifHandling.preserve, "
            "resize: ResizeOptions(longEdge: null, shortEdge: null, dpi: 72.0), "
            "outputDirectory: , filenameTemplate: {name}_edited)");
  EXPECT_TRUE(config.keepMetadata());
}

TEST(ExportConfig, EachCopiedFieldMakesADistinctValue) {
  const ExportConfig base;
  const ExportConfig::Changes changes[] = {
      {.format = ExportFormat::png},
      {.quality = 85},
      {.colorSpace = ExportColorSpace::proPhotoRGB},
      {.exifHandling = ExifHandling::strip},
      {.outputDirectory = QStringLiteral("/photos/out")},
      {.filenameTemplate = QStringLiteral("{name}_{index}")},
  };
  std::unordered_set<ExportConfig> values{base};
  for (const ExportConfig::Changes& change : changes) {
    const ExportConfig changed = base.copyWith(change);
    SCOPED_TRACE(changed.toString());
    EXPECT_NE(changed, base);
    EXPECT_EQ(base.copyWith(change), changed);
    EXPECT_EQ(std::hash<ExportConfig>{}(base.copyWith(change)), std::hash<ExportConfig>{}(changed));
    values.insert(changed);
  }
  EXPECT_EQ(values.size(), std::size(changes) + 1);
  EXPECT_EQ(base.copyWith({}), base);
}

TEST(ExportConfig, OnlyStripDropsMetadata) {
  EXPECT_FALSE(ExportConfig{}.copyWith({.exifHandling = ExifHandling::strip}).keepMetadata());
  EXPECT_TRUE(ExportConfig{}.copyWith({.exifHandling = ExifHandling::preserve}).keepMetadata());
}

TEST(ExportConfig, ResizeOptionsAllCompareEqual) {
  EXPECT_EQ((ResizeOptions{.longEdge = 2000, .dpi = 300}), ResizeOptions{});
  EXPECT_EQ(std::hash<ResizeOptions>{}(ResizeOptions{.shortEdge = 10}),
            std::hash<ResizeOptions>{}(ResizeOptions{}));
}

TEST(ExportConfig, EnumerationTextsAndCodes) {
  EXPECT_EQ(toString(ExportFormat::tiff), "ExportFormat.tiff");
  EXPECT_EQ(toString(ExportScope::selected), "ExportScope.selected");
  EXPECT_EQ(label(ExportFormat::png), "PNG");
  EXPECT_EQ(label(ExportColorSpace::adobeRGB), "Adobe RGB");
  EXPECT_EQ(label(ExportColorSpace::proPhotoRGB), "ProPhoto RGB");
  EXPECT_EQ(label(ExifHandling::strip), "Strip");
  const std::unordered_set<int> codes{code(ExportColorSpace::sRGB),
                                      code(ExportColorSpace::adobeRGB),
                                      code(ExportColorSpace::proPhotoRGB)};
  EXPECT_EQ(codes.size(), 3u);
}

}  // namespace
}  // namespace brumelin::app
