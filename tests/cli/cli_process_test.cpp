// The built tool run as a process on temporary folders: exit status, what
// goes to stdout and stderr, the files written, and that develop writes what
// the application's export writes.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <opencv2/imgcodecs.hpp>

#include "ffi/native_bridge.h"
#include "models/develop_settings_table.h"
#include "qt_test_support.h"
#include "utils/auto_curve.h"
#include "utils/output_path.h"
#include "utils/xmp_sidecar.h"

namespace brumelin::cli {
namespace {

using app::EditParams;
using app::NativeBridge;

const QString kPhotos = QStringLiteral(BRUMELIN_PHOTOS);
const QString kSmallJpeg = kPhotos + "/jpeg/orientation/landscape_orient1.jpg";
const QString kGpsJpeg = kPhotos + "/jpeg/sony_dsc-hx5v_gps.jpg";
const QString kColorChartDng = kPhotos + "/raw/real/canon550d_magiclantern_colorchart.dng";

struct ToolRun {
  int exitCode = -1;
  QString out;
  QString err;
};

ToolRun runCli(const QStringList& args) {
  QProcess process;
  process.start(QStringLiteral(BRUMELIN_CLI), args);
  EXPECT_TRUE(process.waitForFinished(120000)) << args.join(' ').toStdString();
  return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
          QString::fromLocal8Bit(process.readAllStandardOutput()),
          QString::fromLocal8Bit(process.readAllStandardError())};
}

QStringList linesOf(const QString& text) { return text.split('\n', Qt::SkipEmptyParts); }

QString copyInto(const QTemporaryDir& dir, const QString& source, const QString& name) {
  const QString target = dir.filePath(name);
  EXPECT_TRUE(QDir().mkpath(QFileInfo(target).path()));
  EXPECT_TRUE(QFile::copy(source, target)) << source.toStdString();
  return target;
}

QByteArray contentsOf(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct UsageCase {
  QStringList args;
  int exitCode;
  const char* stream;  // "out" or "err": where the text appears, the other stays empty
  const char* text;
};

TEST(CliProcess, UsageFaultsAndHelp) {
  const QString f = kSmallJpeg;
  const UsageCase cases[] = {
      {{}, 2, "err", "no command given"},
      {{"frobnicate", f}, 2, "err", "unknown command 'frobnicate'"},
      {{"develop", "--bogus", f}, 2, "err", "unknown option '--bogus'"},
      {{"develop", "--set", "nosuch=1", f}, 2, "err", "unknown setting 'nosuch'"},
      {{"develop", "--set", "exposure=abc", f}, 2, "err", "not a number for exposure"},
      {{"develop", "--set", "exposure", f}, 2, "err", "expected name=value"},
      {{"develop", "--quality", "0", f}, 2, "err", "quality must be a whole number from 1 to 100"},
      {{"develop", "--quality", "101", f}, 2, "err", "quality must be"},
      {{"develop", "--format", "gif", f}, 2, "err", "unknown format 'gif'"},
      {{"develop", "--size", "half", f},
       2,
       "err",
       "size must be edit, full or a long edge of 16 to 65535 pixels, got 'half'"},
      {{"develop", "--size", "15", f}, 2, "err", "got '15'"},
      {{"develop", "--size=-800", f}, 2, "err", "got '-800'"},
      {{"develop", "-j", "0", f}, 2, "err", "jobs must be a whole number of at least 1, got '0'"},
      {{"develop", "--jobs", "-1", f},
       2,
       "err",
       "jobs must be a whole number of at least 1, got '-1'"},
      {{"develop", "--jobs=x", f}, 2, "err", "jobs must be a whole number of at least 1, got 'x'"},
      {{"develop", "-j", "2x", f}, 2, "err", "got '2x'"},
      {{"develop", f, "-j"}, 2, "err", "option '-j' needs a value"},
      {{"develop", "--auto=yes", f}, 2, "err", "takes no value"},
      {{"develop", f, "-o"}, 2, "err", "option '-o' needs a value"},
      {{"develop"}, 2, "err", "no files given"},
      {{"info"}, 2, "err", "no files given"},
      {{"dupes", "a", "b"}, 2, "err", "exactly one folder"},
      {{"--help"}, 0, "out", "usage: brumelin-cli COMMAND"},
      {{"develop", "--help"}, 0, "out", "usage: brumelin-cli develop FILE..."},
      {{"dupes", "-h"}, 0, "out", "usage: brumelin-cli dupes DIR"},
  };
  for (const UsageCase& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    const ToolRun run = runCli(c.args);
    EXPECT_EQ(run.exitCode, c.exitCode);
    const bool onErr = std::string(c.stream) == "err";
    EXPECT_TRUE((onErr ? run.err : run.out).contains(c.text)) << (run.out + run.err).toStdString();
    EXPECT_TRUE((onErr ? run.out : run.err).isEmpty());
  }
}

TEST(CliProcess, BatchWithOneBadFileWritesTheOthersAndFails) {
  QTemporaryDir dir;
  const QString good1 = copyInto(dir, kSmallJpeg, "a.jpg");
  const QString bad = copyInto(dir, kPhotos + "/raw/bad/empty_zero_bytes.nef", "broken.nef");
  const QString good2 = copyInto(dir, kGpsJpeg, "c.jpg");
  const QString out = dir.filePath("out");
  const ToolRun run = runCli({"develop", "-o", out, good1, bad, good2});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(linesOf(run.out), QStringList({out + "/a_edited.jpeg", out + "/c_edited.jpeg"}));
  const QStringList errors = linesOf(run.err);
  ASSERT_EQ(errors.size(), 1) << run.err.toStdString();
  EXPECT_TRUE(errors[0].startsWith("brumelin-cli: " + bad + ": ")) << errors[0].toStdString();
  EXPECT_EQ(QDir(out).entryList(QDir::Files), QStringList({"a_edited.jpeg", "c_edited.jpeg"}));
}

// A sample copied into the batch's folder, or (no sample) a name that an
// earlier file of the batch writes.
struct BatchFile {
  const char* sample;
  const char* name;
};

// Photos, files made to break the decoders, two sources that make one output
// name (the later one gets a numbered name) and a source that is an earlier
// file's output.
const BatchFile kMixedBatch[] = {
    {"raw/generated/gen_kitchen_rggb_jpegpreview_gps.dng", "kitchen.dng"},
    {"hostile/decoder_model_name_overflow.dng", "hostile/model.dng"},
    {"jpeg/sony_dsc-hx5v_gps.jpg", "a/x.jpg"},
    {"raw/bad/empty_zero_bytes.nef", "empty.nef"},
    {"raw/generated/gen_livingroom_sony_synthetic.arw", "livingroom.arw"},
    {"hostile/decoder_preview_overflow.dng", "hostile/preview.dng"},
    {"jpeg/olympus_e-p3_lens.jpg", "b/x.jpg"},
    {"hostile/jpeg_claims_30000x30000.jpg", "huge.jpg"},
    {"raw/real/canon550d_magiclantern_colorchart.dng", "chart.dng"},
    {nullptr, "out/x_edited.jpeg"},
    {"raw/bad/jpeg_content_named.arw", "named.arw"},
    {"hostile/exif_field_type_out_of_range.tif", "exif.tif"},
    {"raw/generated/gen_grbg_12bit_nopreview.dng", "grbg.dng"},
};

struct BatchRun {
  ToolRun tool;                     // the folder's path written as "{dir}"
  QMap<QString, QByteArray> files;  // every file in the folder afterwards, by relative path
};

BatchRun developMixedBatch(const QString& jobs) {
  QTemporaryDir dir;
  QStringList args = {"develop", "-j", jobs, "-o", dir.filePath("out"), "--quality", "85"};
  for (const BatchFile& file : kMixedBatch)
    args.append(file.sample ? copyInto(dir, kPhotos + "/" + file.sample, file.name)
                            : dir.filePath(file.name));
  BatchRun batch{runCli(args), {}};
  batch.tool.out.replace(dir.path(), "{dir}");
  batch.tool.err.replace(dir.path(), "{dir}");
  for (QDirIterator it(dir.path(), QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
    const QString path = it.next();
    batch.files[QDir(dir.path()).relativeFilePath(path)] = contentsOf(path);
  }
  return batch;
}

TEST(CliProcess, DevelopWritesAndSaysTheSameWhateverTheNumberOfJobs) {
  const BatchRun oneJob = developMixedBatch("1");
  EXPECT_EQ(oneJob.tool.exitCode, 1);
  EXPECT_EQ(linesOf(oneJob.tool.out).size(), 8) << oneJob.tool.out.toStdString();
  // Only the tool's own lines: a decoder that dies must not speak between them.
  const QStringList failures = linesOf(oneJob.tool.err);
  EXPECT_EQ(failures.size(), 5) << oneJob.tool.err.toStdString();
  for (const QString& line : failures)
    EXPECT_TRUE(line.startsWith("brumelin-cli: {dir}/")) << line.toStdString();
  EXPECT_TRUE(oneJob.files.contains("out/x_edited_edited.jpeg"));

  for (const char* jobs : {"2", "4"}) {
    SCOPED_TRACE(std::string("-j ") + jobs);
    const BatchRun batch = developMixedBatch(jobs);
    EXPECT_EQ(batch.tool.exitCode, oneJob.tool.exitCode);
    EXPECT_EQ(batch.tool.out, oneJob.tool.out);
    EXPECT_EQ(batch.tool.err, oneJob.tool.err);
    EXPECT_EQ(batch.files.keys(), oneJob.files.keys());
    for (const QString& name : oneJob.files.keys())
      EXPECT_TRUE(batch.files.value(name) == oneJob.files.value(name)) << name.toStdString();
  }
}

struct NamingCase {
  QStringList options;   // "{dir}" stands for the temporary folder
  QStringList sources;   // copied into the temporary folder from kSmallJpeg
  QStringList expected;  // files written, relative to the temporary folder
  int exitCode;
};

TEST(CliProcess, OutputNamesFollowTheTemplateAndFolder) {
  const NamingCase cases[] = {
      {{}, {"src/x.jpg"}, {"src/x_edited.jpeg"}, 0},
      {{"-o", "{dir}/out/day", "--template", "{index}_{name}"},
       {"a.jpg", "b.tif.jpg"},
       {"out/day/0001_a.jpeg", "out/day/0002_b.tif.jpeg"},
       0},
      {{"--format", "png", "-t", "{name}"}, {"p.jpg"}, {"p.png"}, 0},
      {{"--format", "tiff", "-o", "{dir}/t"}, {"x.y.jpg"}, {"t/x.y_edited.tiff"}, 0},
      // A name that would land on the source fails that file and keeps it.
      {{"-t", "{name}"}, {"same.jpeg"}, {}, 1},
  };
  for (const NamingCase& c : cases) {
    SCOPED_TRACE(c.options.join(' ').toStdString() + " " + c.sources.join(' ').toStdString());
    QTemporaryDir dir;
    QStringList args = {"develop"};
    for (const QString& option : c.options)
      args.append(QString(option).replace("{dir}", dir.path()));
    for (const QString& source : c.sources) args.append(copyInto(dir, kSmallJpeg, source));
    const ToolRun run = runCli(args);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
    for (const QString& expected : c.expected)
      EXPECT_TRUE(QFile::exists(dir.filePath(expected))) << expected.toStdString();
    EXPECT_EQ(linesOf(run.out).size(), c.expected.size());
    for (const QString& source : c.sources)
      EXPECT_EQ(contentsOf(dir.filePath(source)), contentsOf(kSmallJpeg));
  }
}

// Photos of one batch that the template names alike: the later one gets the
// first free number and the tool says so, for any number of jobs; a run over
// an earlier run's files replaces them under the same names.
TEST(CliProcess, PhotosThatMeetAtOneNameGetNumberedNames) {
  struct Source {
    QString sample;
    const char* name;
  };
  struct Case {
    const char* name;
    QStringList options;  // "{dir}" stands for the temporary folder
    std::vector<Source> sources;
    QStringList written;  // relative to the temporary folder, in batch order
  };
  const Case cases[] = {
      {"one name in two folders",
       {"-o", "{dir}/out"},
       {{kSmallJpeg, "a/IMG_1.jpg"}, {kGpsJpeg, "b/IMG_1.jpg"}},
       {"out/IMG_1_edited.jpeg", "out/IMG_1_edited_2.jpeg"}},
      {"one name in two formats",
       {"-t", "{name}"},
       {{kSmallJpeg, "x.jpg"}, {kPhotos + "/other/nikon_p6000_derived_exif.png", "x.png"}},
       {"x.jpeg", "x_2.jpeg"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    QStringList args = {"develop"};
    for (const QString& option : c.options)
      args.append(QString(option).replace("{dir}", dir.path()));
    for (const Source& source : c.sources) args.append(copyInto(dir, source.sample, source.name));
    const QString first = dir.filePath(c.written[0]);
    const QStringList expectedOut = {first, dir.filePath(c.written[1]) + " (" + first +
                                                " is written by an earlier file of this batch)"};
    for (const char* jobs : {"1", "2"}) {
      SCOPED_TRACE(std::string("-j ") + jobs);
      const ToolRun run = runCli(args + QStringList{"-j", jobs});
      EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
      EXPECT_EQ(run.out.toStdString(), (expectedOut.join('\n') + '\n').toStdString());
      EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
      QStringList outputs;
      for (QDirIterator it(dir.path(), {"*.jpeg"}, QDir::Files, QDirIterator::Subdirectories);
           it.hasNext();)
        outputs.append(QDir(dir.path()).relativeFilePath(it.next()));
      outputs.sort();
      EXPECT_EQ(outputs.join(' ').toStdString(), c.written.join(' ').toStdString());
      for (size_t i = 0; i < c.sources.size(); ++i) {  // each output is its own photo
        const cv::Mat source = cv::imread(c.sources[i].sample.toStdString());
        EXPECT_EQ(cv::imread(dir.filePath(c.written[int(i)]).toStdString()).size(), source.size());
      }
    }
  }
}

// The largest sample raw, 4128 x 2176 on its sensor: the editing size caps
// it, full keeps it whole, a long edge shrinks it and never enlarges it.
TEST(CliProcess, SizeChoosesTheLongEdgeOfTheOutput) {
  const struct {
    const char* size;
    cv::Size written;
  } cases[] = {{nullptr, {2000, 1054}}, {"edit", {2000, 1054}}, {"full", {4128, 2176}},
               {"1000", {1000, 527}},   {"3000", {3000, 1581}}, {"9000", {4128, 2176}}};
  QTemporaryDir dir;
  const QString raw =
      copyInto(dir, kPhotos + "/raw/real/blackmagic_pocket4k_cinemadng.dng", "pocket.dng");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size ? c.size : "no --size");
    QStringList args{"develop", "--no-sidecar", "--set", "sharpeningAmount=60", raw};
    if (c.size) args << "--size" << c.size;
    const ToolRun run = runCli(args);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const cv::Mat written = cv::imread(dir.filePath("pocket_edited.jpeg").toStdString());
    EXPECT_EQ(written.cols, c.written.width);
    EXPECT_EQ(written.rows, c.written.height);
  }
}

TEST(CliProcess, SetExposureBrightensTheOutput) {
  QTemporaryDir dir;
  const QString source = copyInto(dir, kGpsJpeg, "s.jpg");
  ASSERT_EQ(runCli({"develop", "-o", dir.filePath("plain"), source}).exitCode, 0);
  ASSERT_EQ(
      runCli({"develop", "-o", dir.filePath("bright"), "--set", "exposure=1.5", source}).exitCode,
      0);
  const cv::Mat plain = cv::imread(dir.filePath("plain/s_edited.jpeg").toStdString());
  const cv::Mat bright = cv::imread(dir.filePath("bright/s_edited.jpeg").toStdString());
  ASSERT_FALSE(plain.empty());
  ASSERT_EQ(plain.size, bright.size);
  EXPECT_GT(cv::mean(bright)[1], cv::mean(plain)[1] + 20);
}

// Each case develops the same raw with the tool and through the bridge with
// the export runner's calls; the files must be identical.
struct SameEngineCase {
  const char* name;
  QStringList options;
  app::ExportConfig config;
  EditParams (*settings)(NativeBridge&, EngineContext*);
};

TEST(CliProcess, DevelopWritesWhatTheApplicationsExportWrites) {
  EditParams set;
  set.exposure = 0.5;
  set.vignette.amount = -20;
  static const EditParams kSet = set;
  const SameEngineCase cases[] = {
      {"defaults",
       {"--quality", "90"},
       app::ExportConfig{}.copyWith({.quality = 90}),
       [](NativeBridge&, EngineContext*) { return EditParams::defaults(); }},
      {"set",
       {"--set", "exposure=0.5", "--set", "vignette.amount=-20", "--format", "png"},
       app::ExportConfig{}.copyWith({.format = app::ExportFormat::png}),
       [](NativeBridge&, EngineContext*) { return kSet; }},
      {"auto",
       {"--auto", "--strip-exif"},
       app::ExportConfig{}.copyWith({.exifHandling = app::ExifHandling::strip}),
       [](NativeBridge& bridge, EngineContext* ctx) {
         return app::withAutoLiftCurve(bridge.autoEnhance(ctx));
       }},
  };
  NativeBridge bridge(QStringLiteral(BRUMELIN_LIBRARY));
  bridge.init();
  EngineContext* ctx = bridge.createContext();
  for (const SameEngineCase& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    const QString source = copyInto(dir, kColorChartDng, "chart.dng");
    const ToolRun run = runCli(QStringList({"develop", "-o", dir.filePath("cli")}) + c.options +
                               QStringList{source});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    bridge.loadArw(ctx, source, 1);
    bridge.applyParams(ctx, c.settings(bridge, ctx));
    const QString reference = dir.filePath("reference" + app::exportExtension(c.config.format));
    bridge.exportImage(ctx, reference, c.config);
    const QByteArray written = contentsOf(linesOf(run.out).value(0));
    EXPECT_FALSE(written.isEmpty());
    EXPECT_TRUE(written == contentsOf(reference));
  }
  bridge.destroyContext(ctx);
  bridge.shutdown();
}

TEST(CliProcess, InfoPrintsWhatAPhotographerChecks) {
  QTemporaryDir dir;
  const QString gps = copyInto(dir, kGpsJpeg, "gps.jpg");
  ASSERT_EQ(app::writeSidecar(gps, {.rating = 8}).result, app::SidecarWriteResult::written);
  const QString noExposureData = kPhotos + "/raw/real/blackmagic_pocket4k_cinemadng.dng";
  const ToolRun run = runCli({"info", gps, noExposureData});
  EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_EQ(
      run.out,
      gps +
          "\nCamera: SONY DSC-HX5V\nCaptured: 2010:05:15 17:12:05\nExposure: ISO 125, f/3.5, 1/250"
          "\nFocal length: 4.25 mm\nGPS: 51.778615, 8.365638\nSize: 730 x 547\nRating: 8/10\n\n" +
          noExposureData + "\nCamera: Blackmagic Pocket Cinema Camera 4K\nSize: 4128 x 2176\n");

  const ToolRun json = runCli({"info", "--json", gps, noExposureData});
  EXPECT_EQ(json.exitCode, 0) << json.err.toStdString();
  const QJsonArray files = QJsonDocument::fromJson(json.out.toUtf8()).array();
  ASSERT_EQ(files.size(), 2) << json.out.toStdString();
  const QJsonObject first = files[0].toObject();
  EXPECT_EQ(first["file"].toString(), gps);
  EXPECT_EQ(first["make"].toString(), "SONY");
  EXPECT_EQ(first["model"].toString(), "DSC-HX5V");
  EXPECT_EQ(first["captured"].toString(), "2010:05:15 17:12:05");
  EXPECT_EQ(first["iso"].toInt(), 125);
  EXPECT_DOUBLE_EQ(first["aperture"].toDouble(), 3.5);
  EXPECT_DOUBLE_EQ(first["shutterSpeed"].toDouble(), 1.0 / 250);
  EXPECT_DOUBLE_EQ(first["focalLength"].toDouble(), 4.25);
  EXPECT_NEAR(first["gps"]["latitude"].toDouble(), 51.778615, 1e-6);
  EXPECT_NEAR(first["gps"]["longitude"].toDouble(), 8.365638, 1e-6);
  EXPECT_EQ(first["width"].toInt(), 730);
  EXPECT_EQ(first["height"].toInt(), 547);
  EXPECT_EQ(first["rating"].toInt(), 8);
  // Every field is there for a script, null when the photo does not say.
  const QJsonObject second = files[1].toObject();
  EXPECT_EQ(second.keys(), first.keys());
  for (const char* unknown :
       {"lens", "captured", "iso", "aperture", "focalLength", "gps", "rating"})
    EXPECT_TRUE(second[unknown].isNull()) << unknown;
}

// The sidecar's settings, --no-sidecar and --set with the same values write
// the same bytes; --set goes on top of the sidecar.
TEST(CliProcess, DevelopStartsFromTheSidecar) {
  QTemporaryDir dir;
  const QString source = copyInto(dir, kSmallJpeg, "s.jpg");
  const QStringList values = {"exposure=0.5", "vignette.amount=-20", "hsl.red.hue=10",
                              "splitToning.shadows.saturation=30"};
  EditParams inSidecar;
  for (const QString& value : values)
    inSidecar = app::withAssignment(inSidecar, value.toStdString());
  ASSERT_EQ(app::writeSidecar(source, {.params = inSidecar}).result,
            app::SidecarWriteResult::written);
  QStringList sets;
  for (const QString& value : values) sets << "--set" << value;

  const auto develop = [&](const QString& out, const QStringList& options) {
    const ToolRun run =
        runCli(QStringList({"develop", "-o", dir.filePath(out)}) + options + QStringList{source});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    return contentsOf(dir.filePath(out + "/s_edited.jpeg"));
  };
  const QByteArray fromSidecar = develop("sidecar", {});
  EXPECT_TRUE(fromSidecar == develop("set", QStringList{"--no-sidecar"} + sets));
  EXPECT_FALSE(fromSidecar == develop("plain", {"--no-sidecar"}));
  EXPECT_TRUE(develop("sidecar_more", {"--set", "contrast=25"}) ==
              develop("set_more",
                      QStringList{"--no-sidecar"} + sets + QStringList{"--set", "contrast=25"}));
}

TEST(CliProcess, DevelopRefusesAPhotoWhoseSidecarCannotBeRead) {
  QTemporaryDir dir;
  const QString source = copyInto(dir, kSmallJpeg, "s.jpg");
  app::testing::writeFile(app::sidecarPathFor(source), "<x:xmpmeta><broken");
  const ToolRun run = runCli({"develop", "-o", dir.filePath("out"), source});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(run.err.contains("cannot read its sidecar")) << run.err.toStdString();
  EXPECT_EQ(runCli({"develop", "--no-sidecar", "-o", dir.filePath("out"), source}).exitCode, 0);
  EXPECT_EQ(contentsOf(app::sidecarPathFor(source)), QByteArray("<x:xmpmeta><broken"));
}

TEST(CliProcess, HashPrintsTheEnginesHashInSixteenHexDigits) {
  const QStringList files = {kSmallJpeg, kGpsJpeg};
  const ToolRun run = runCli(QStringList{"hash"} + files);
  EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
  const QStringList lines = linesOf(run.out);
  ASSERT_EQ(lines.size(), files.size());
  NativeBridge bridge(QStringLiteral(BRUMELIN_LIBRARY));
  const QRegularExpression shape(QStringLiteral("^[0-9a-f]{16}  (.+)$"));
  for (int i = 0; i < files.size(); ++i) {
    const QRegularExpressionMatch match = shape.match(lines[i]);
    ASSERT_TRUE(match.hasMatch()) << lines[i].toStdString();
    EXPECT_EQ(match.captured(1), files[i]);
    EXPECT_EQ(lines[i].left(16).toULongLong(nullptr, 16), bridge.computePHash(files[i]).value());
  }
}

TEST(CliProcess, DupesGroupsTheNearDuplicatePairOnly) {
  QTemporaryDir dir;
  const QString original =
      copyInto(dir, kPhotos + "/jpeg/nikon_coolpix_p6000_gps.jpg", "p6000.jpg");
  const QString smaller = copyInto(
      dir, kPhotos + "/jpeg/nikon_coolpix_p6000_gps_derived_half_q60.jpg", "p6000_small.JPG");
  copyInto(dir, kPhotos + "/jpeg/olympus_e-p3_lens.jpg", "other.jpeg");
  copyInto(dir, kPhotos + "/jpeg/nikon_coolpix_p6000_gps.jpg", "not_a_photo.txt");
  const ToolRun run = runCli({"dupes", dir.path()});
  EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_EQ(run.out, original + "\n" + smaller + "\n");

  const ToolRun missing = runCli({"dupes", dir.filePath("nowhere")});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_EQ(linesOf(missing.err).size(), 1);
}

}  // namespace
}  // namespace brumelin::cli
