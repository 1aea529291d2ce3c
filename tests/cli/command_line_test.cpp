// The parser alone: options reach the export settings and --set reaches the
// develop settings through the one settings table.
#include "command_line.h"

#include <gtest/gtest.h>

namespace brumelin::cli {
namespace {

using app::EditParams;
using app::ExifHandling;
using app::ExportFormat;

// A parse that fails is reported with its message, but the test carries on with whatever command
// line the outcome holds. EXPECT is needed here because gtest's ASSERT macros return without a
// value, which a function returning a CommandLine cannot do.
CommandLine parsed(const std::vector<std::string>& args) {
  const ParseOutcome outcome = parseCommandLine(args);
  EXPECT_EQ(outcome.kind, ParseOutcome::Kind::run) << outcome.text;
  return outcome.commandLine;
}

TEST(CommandLineParser, SetAssignmentsApplyInOrderOverTheBase) {
  // Three spellings feed the same list: --set, -s and --set= joined to its value. In the joined
  // form only the first equals sign ends the option name, so contrast=+10 stays whole, and a
  // dotted name reaches a nested field.
  const CommandLine line = parsed({"develop", "--set", "exposure=1.5", "-s", "vignette.amount=-20",
                                   "--set=contrast=+10", "--set", "exposure=-0.5", "a.dng"});
  const EditParams params = line.develop.settingsOver(EditParams::defaults());
  EXPECT_EQ(params.exposure, -0.5);  // the later assignment wins
  EXPECT_EQ(params.vignette.amount, -20.0);
  EXPECT_EQ(params.contrast, 10.0);
  EXPECT_EQ(params.temperature, EditParams::defaults().temperature);
  // Over an automatic result, only the named fields change.
  EditParams base;
  base.temperature = 5200;
  base.exposure = 0.7;
  // The same parsed line is applied to a second base: 5200 survives because no assignment names
  // temperature, while 0.7 gives way to -0.5.
  const EditParams over = line.develop.settingsOver(base);
  EXPECT_EQ(over.temperature, 5200.0);
  EXPECT_EQ(over.exposure, -0.5);
}

TEST(CommandLineParser, OptionsFillTheExportSettings) {
  // The bare -- ends the options, so -odd.jpg is taken as a path despite its leading dash.
  const CommandLine line =
      parsed({"develop", "-o", "out", "--format=tiff", "--quality", "80", "--template",
              "{index}_{name}", "--strip-exif", "--auto", "--", "-odd.jpg", "b.jpg"});
  const app::ExportConfig& config = line.develop.exportConfig;
  EXPECT_EQ(config.outputDirectory, QString("out"));
  EXPECT_EQ(config.format, ExportFormat::tiff);
  EXPECT_EQ(config.quality, 80);
  EXPECT_EQ(config.filenameTemplate, QString("{index}_{name}"));
  EXPECT_EQ(config.exifHandling, ExifHandling::strip);
  EXPECT_TRUE(line.develop.autoEnhance);
  EXPECT_EQ(line.paths, QStringList({"-odd.jpg", "b.jpg"}));

  // Options may also follow a path. Comparing the whole config shows that nothing else moved from
  // its default.
  const CommandLine plain = parsed({"develop", "a.jpg", "--template", " "});
  EXPECT_EQ(plain.develop.exportConfig, app::ExportConfig{});  // a blank template is the default
  EXPECT_FALSE(plain.develop.autoEnhance);
  EXPECT_EQ(plain.develop.jobs, processorCount());
  EXPECT_GE(processorCount(), 1);
  EXPECT_EQ(parsed({"develop", "-j", "3", "a.jpg"}).develop.jobs, 3);
  EXPECT_EQ(parsed({"develop", "--jobs=12", "a.jpg"}).develop.jobs, 12);
  EXPECT_EQ(plain.develop.exportConfig.colorSpace, app::ExportColorSpace::sRGB);
  // Only the first element spells out std::pair, which fixes the list's element type; the braced
  // ones after it convert to that type.
  for (const auto& [name, space] : {std::pair{"srgb", app::ExportColorSpace::sRGB},
                                    {"adobe", app::ExportColorSpace::adobeRGB},
                                    {"prophoto", app::ExportColorSpace::proPhotoRGB}})
    EXPECT_EQ(parsed({"develop", "--colour-space", name, "a.jpg"}).develop.exportConfig.colorSpace,
              space)
        << name;
}

// A full-resolution batch keeps to what memory holds, at 2 GB a job, and
// always runs at least one; only jobs left to the default are cut.
TEST(CommandLineParser, FullResolutionJobsKeepWithinMemory) {
  // The 64-bit type carries into the products below, since 23 * GiB would overflow a 32-bit
  // integer.
  constexpr std::uint64_t GiB = std::uint64_t{1} << 30;
  // Half the available GiB, rounded down, caps the jobs: 23 gives 11 and 3 gives 1. The cap never
  // raises a count, so 64 GiB would allow 32 but 15 stays 15, and zero memory still leaves one
  // job.
  const struct {
    int jobs;
    std::uint64_t available;
    int kept;
  } cases[] = {{15, 23 * GiB, 11}, {15, 64 * GiB, 15}, {4, 9 * GiB, 4},
               {8, 3 * GiB, 1},    {8, 0, 1},          {1, 100 * GiB, 1}};
  for (const auto& c : cases)
    EXPECT_EQ(jobsWithinMemory(c.jobs, c.available), c.kept) << c.jobs << " " << c.available;
  // The flag records whether -j was present, which the job count alone cannot tell when the number
  // given equals the default.
  EXPECT_FALSE(parsed({"develop", "a.dng"}).develop.jobsGiven);
  EXPECT_TRUE(parsed({"develop", "-j", "15", "a.dng"}).develop.jobsGiven);
}

TEST(CommandLineParser, SizeNamesTheExportSize) {
  const struct {
    const char* value;
    app::ExportSize size;
    // A named size leaves the long edge at its default; only a numeric value replaces it.
    int longEdge;
  } cases[] = {{"edit", app::ExportSize::editing, app::ExportConfig::kDefaultLongEdge},
               {"full", app::ExportSize::full, app::ExportConfig::kDefaultLongEdge},
               {"1600", app::ExportSize::longEdge, 1600},
               {"16", app::ExportSize::longEdge, 16},
               {"65535", app::ExportSize::longEdge, 65535}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    const app::ExportConfig config =
        parsed({"develop", "--size", c.value, "a.dng"}).develop.exportConfig;
    EXPECT_EQ(config.size, c.size);
    EXPECT_EQ(config.longEdge, c.longEdge);
  }
  // Leaving out --size gives the same result as edit.
  EXPECT_EQ(parsed({"develop", "a.dng"}).develop.exportConfig.size, app::ExportSize::editing);
}

}  // namespace
}  // namespace brumelin::cli
