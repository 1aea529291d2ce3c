/*
 * Tests ExportConfig, the value that describes an export: its defaults and text form, copying with
 * changes, equality and hash, and the answers derived from its fields. Those answers say whether
 * metadata is kept, whether the photo must be loaded at full resolution, and which long edge the
 * output is reduced to. The texts and codes of its enumerations are checked last.
 */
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
            "outputDirectory: , filenameTemplate: {name}_edited, size: ExportSize.editing, "
            "longEdge: 3000)");
  EXPECT_TRUE(config.keepMetadata());
}

TEST(ExportConfig, EachCopiedFieldMakesADistinctValue) {
  const ExportConfig base;
  // Each entry has to differ from the default, such as quality 85 against 100, or its copy would
  // equal the base and the test would fail.
  const ExportConfig::Changes changes[] = {
      {.format = ExportFormat::png},
      {.quality = 85},
      {.colorSpace = ExportColorSpace::proPhotoRGB},
      {.exifHandling = ExifHandling::strip},
      {.outputDirectory = QStringLiteral("/photos/out")},
      {.filenameTemplate = QStringLiteral("{name}_{index}")},
      {.size = ExportSize::full},
      {.longEdge = 1600},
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
  // Eight changes and the base make nine values; two changes that gave equal configurations would
  // lower the count.
  EXPECT_EQ(values.size(), std::size(changes) + 1);
  EXPECT_EQ(base.copyWith({}), base);
}

TEST(ExportConfig, OnlyStripDropsMetadata) {
  EXPECT_FALSE(ExportConfig{}.copyWith({.exifHandling = ExifHandling::strip}).keepMetadata());
  EXPECT_TRUE(ExportConfig{}.copyWith({.exifHandling = ExifHandling::preserve}).keepMetadata());
}

// The editing size and any long edge it holds render from the photo as the
// editor loads it; only a long edge asks the engine to shrink.
TEST(ExportConfig, SizeDecidesTheLoadAndTheOutputLongEdge) {
  // The limit is 2000, inclusive: a long edge of 2000 uses the editor's load, while 2001 needs
  // full resolution. An output long edge of 0 means no shrinking, so the 1600 stored beside the
  // editing and full sizes is ignored.
  const struct {
    ExportSize size;
    int longEdge;
    bool full;
    int outputLongEdge;
  } cases[] = {{ExportSize::editing, 1600, false, 0},
               {ExportSize::longEdge, 1600, false, 1600},
               {ExportSize::longEdge, 2000, false, 2000},
               {ExportSize::longEdge, 2001, true, 2001},
               {ExportSize::full, 1600, true, 0}};
  for (const auto& c : cases) {
    const ExportConfig config = ExportConfig{}.copyWith({.size = c.size, .longEdge = c.longEdge});
    SCOPED_TRACE(config.toString());
    EXPECT_EQ(config.needsFullResolution(), c.full);
    EXPECT_EQ(config.outputLongEdge(), c.outputLongEdge);
  }
}

// Equality and hash disregard the contents, so 2000 at 300 dpi equals the default. Comparing two
// ResizeOptions cannot tell whether one was edited.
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
  EXPECT_EQ(label(ExportSize::editing), "Editing size");
  EXPECT_EQ(label(ExportSize::longEdge), "Long edge");
  EXPECT_EQ(label(ExportSize::full), "Full resolution");
  EXPECT_EQ(toString(ExportSize::longEdge), "ExportSize.longEdge");
  // Only distinctness is required of the codes; their actual numbers are not fixed here.
  const std::unordered_set<int> codes{code(ExportColorSpace::sRGB),
                                      code(ExportColorSpace::adobeRGB),
                                      code(ExportColorSpace::proPhotoRGB)};
  EXPECT_EQ(codes.size(), 3u);
}

}  // namespace
}  // namespace brumelin::app
