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
#include <QStandardPaths>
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

// The samples are shared by the tests. Since develop writes beside its source unless told
// otherwise, a test that expects it to write copies the photos into a temporary folder first; info
// and hash may read them in place.
const QString kPhotos = QStringLiteral(BRUMELIN_PHOTOS);
const QString kSmallJpeg = kPhotos + "/jpeg/orientation/landscape_orient1.jpg";
const QString kGpsJpeg = kPhotos + "/jpeg/sony_dsc-hx5v_gps.jpg";
const QString kColorChartDng = kPhotos + "/raw/real/canon550d_magiclantern_colorchart.dng";

struct ToolRun {
  // Also -1 after a crash, which no test expects, so that a crash cannot pass for the status 1 of
  // a failed photo.
  int exitCode = -1;
  QString out;
  QString err;
};

// `input` goes to the program's standard input, which is closed after it.
ToolRun runProgram(const QString& program, const QStringList& args, const QByteArray& input = {}) {
  QProcess process;
  // A program that cannot be started is noticed below, where waiting for it fails.
  process.start(program, args);
  process.write(input);
  // The program sees the end of its input once the pending bytes are written. Without this, a tool
  // reading its list from standard input would wait for more until the timeout.
  process.closeWriteChannel();
  // Waiting also collects both output pipes, so a program that prints a lot does not block on a
  // full pipe. The limit is two minutes.
  EXPECT_TRUE(process.waitForFinished(120000)) << args.join(' ').toStdString();
  // The exit code means something only after a normal exit, so the status is asked first.
  return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
          QString::fromLocal8Bit(process.readAllStandardOutput()),
          QString::fromLocal8Bit(process.readAllStandardError())};
}

ToolRun runCli(const QStringList& args, const QByteArray& input = {}) {
  return runProgram(QStringLiteral(BRUMELIN_CLI), args, input);
}

// Dropping empty parts means that "a\nb\n" counts as two lines and no output as none. Blank lines
// vanish too, so tests that care about the exact layout compare the whole text instead.
QStringList linesOf(const QString& text) { return text.split('\n', Qt::SkipEmptyParts); }

// The name may contain folders, as in "b/x.jpg", and these are made first. The copy does not
// replace an existing file, so each name can be used once per folder. The target's path is
// returned even when a check failed, because the fatal ASSERT macros cannot be used in a function
// that returns a value.
QString copyInto(const QTemporaryDir& dir, const QString& source, const QString& name) {
  const QString target = dir.filePath(name);
  EXPECT_TRUE(QDir().mkpath(QFileInfo(target).path()));
  EXPECT_TRUE(QFile::copy(source, target)) << source.toStdString();
  return target;
}

// A file that cannot be opened reads as empty. Two missing files would therefore compare equal,
// which is why the comparison with the application's export also checks that something was
// written.
QByteArray contentsOf(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// One command line that ends before any photo is developed, with the status and the text it must
// give.
struct UsageCase {
  QStringList args;
  int exitCode;
  const char* stream;  // "out" or "err": where the text appears, the other stays empty
  const char* text;
};

// Status 2 stands for a faulty command line, apart from the 1 that a batch gives when one of its
// photos fails. A script can so tell a wrong call from a bad file.
TEST(CliProcess, UsageFaultsAndHelp) {
  const QString f = kSmallJpeg;
  // Numbers are tried just outside their limits: quality 0 and 101 for 1 to 100, size 15 for a
  // least edge of 16, distance 65 for a most of 64. The forms matter as well.
  // "--set=temperature=100" is split at its first equals sign, leaving temperature=100 as the
  // value, and "--jobs -1" takes -1 as the value although it begins with a dash.
  const UsageCase cases[] = {
      {{}, 2, "err", "no command given"},
      {{"frobnicate", f}, 2, "err", "unknown command 'frobnicate'"},
      {{"develop", "--bogus", f}, 2, "err", "unknown option '--bogus'"},
      {{"develop", "--set", "nosuch=1", f}, 2, "err", "unknown setting 'nosuch'"},
      {{"develop", "--set", "exposure=abc", f}, 2, "err", "not a number for exposure"},
      {{"develop", "--set", "exposure", f}, 2, "err", "expected name=value"},
      // Outside the slider's range: the range is the settings table's.
      {{"develop", "--set", "exposure=99", f}, 2, "err", "exposure must be from -5 to 5, got '99'"},
      {{"develop", "--set=temperature=100", f},
       2,
       "err",
       "temperature must be from 2000 to 12000, got '100'"},
      {{"develop", "-s", "hsl.red.hue=-181", f}, 2, "err", "hsl.red.hue must be from -180 to 180"},
      {{"develop", "--files-from", "/nonexistent/list.txt"},
       2,
       "err",
       "cannot read the file list '/nonexistent/list.txt': No such file or directory"},
      {{"develop", "-0", f}, 2, "err", "-0 goes with --files-from"},
      {{"develop", "--files-from"}, 2, "err", "option '--files-from' needs a value"},
      {{"develop", "--set", "lens_profile=2", f}, 2, "err", "not 0 or 1 for lens_profile"},
      {{"develop", "--quality", "0", f}, 2, "err", "quality must be a whole number from 1 to 100"},
      {{"develop", "--quality", "101", f}, 2, "err", "quality must be"},
      {{"develop", "--format", "gif", f}, 2, "err", "unknown format 'gif'"},
      {{"develop", "--colour-space", "rec2020", f},
       2,
       "err",
       "unknown colour space 'rec2020' (expected srgb, adobe or prophoto)"},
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
      {{"dupes", "--distance", "65", "a"},
       2,
       "err",
       "distance must be a whole number from 0 to 64"},
      {{"dupes", "-d", "x", "a"}, 2, "err", "got 'x'"},
      {{"dupes", "a", "--distance"}, 2, "err", "option '--distance' needs a value"},
      {{"--help"}, 0, "out", "usage: brumelin-cli COMMAND"},
      {{"develop", "--help"}, 0, "out", "usage: brumelin-cli develop FILE..."},
      {{"dupes", "-h"}, 0, "out", "usage: brumelin-cli dupes DIR [--distance N]"},
  };
  for (const UsageCase& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    const ToolRun run = runCli(c.args);
    EXPECT_EQ(run.exitCode, c.exitCode);
    // The conversion to std::string makes this compare the text; two const char pointers would be
    // compared by address.
    const bool onErr = std::string(c.stream) == "err";
    EXPECT_TRUE((onErr ? run.err : run.out).contains(c.text)) << (run.out + run.err).toStdString();
    // Faults must stay out of stdout, where a script reads results, and help asked for must stay
    // out of stderr.
    EXPECT_TRUE((onErr ? run.out : run.err).isEmpty());
  }
}

// The broken file stands between two good ones, so this shows both that the batch goes on after a
// failure and that the failure still decides the exit status.
TEST(CliProcess, BatchWithOneBadFileWritesTheOthersAndFails) {
  QTemporaryDir dir;
  const QString good1 = copyInto(dir, kSmallJpeg, "a.jpg");
  const QString bad = copyInto(dir, kPhotos + "/raw/bad/empty_zero_bytes.nef", "broken.nef");
  const QString good2 = copyInto(dir, kGpsJpeg, "c.jpg");
  const QString out = dir.filePath("out");
  const ToolRun run = runCli({"develop", "-o", out, good1, bad, good2});
  EXPECT_EQ(run.exitCode, 1);
  // Printed in the order of the command line, with the failed file left out rather than shown as a
  // gap.
  EXPECT_EQ(linesOf(run.out), QStringList({out + "/a_edited.jpeg", out + "/c_edited.jpeg"}));
  const QStringList errors = linesOf(run.err);
  ASSERT_EQ(errors.size(), 1) << run.err.toStdString();
  EXPECT_TRUE(errors[0].startsWith("brumelin-cli: " + bad + ": ")) << errors[0].toStdString();
  // The folder is listed as well as the output, so that a file left behind for the broken photo
  // would be noticed.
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

// All that one run leaves behind, held in memory so that it outlives its temporary folder and can
// be compared with another run.
struct BatchRun {
  ToolRun tool;                     // the folder's path written as "{dir}"
  QMap<QString, QByteArray> files;  // every file in the folder afterwards, by relative path
};

// Each run gets a folder of its own, so nothing carries over from one number of jobs to the next.
// The folder is deleted on return, hence the files are read here.
BatchRun developMixedBatch(const QString& jobs, const QString& colourSpace) {
  QTemporaryDir dir;
  QStringList args = {"develop",           "-j",        jobs, "-o",
                      dir.filePath("out"), "--quality", "85", "--colour-space",
                      colourSpace};
  // The order of the table is part of the test. a/x.jpg makes out/x_edited.jpeg, which a later
  // entry names as its source and which does not exist when the tool starts. With several jobs the
  // tool must still finish the first before it reads the second. b/x.jpg meets the same output
  // name in between.
  for (const BatchFile& file : kMixedBatch)
    args.append(file.sample ? copyInto(dir, kPhotos + "/" + file.sample, file.name)
                            : dir.filePath(file.name));
  BatchRun batch{runCli(args), {}};
  // The folder's name differs from run to run; with the placeholder, the texts of two runs can be
  // compared as they are.
  batch.tool.out.replace(dir.path(), "{dir}");
  batch.tool.err.replace(dir.path(), "{dir}");
  // The walk takes in the sources besides the outputs, so a run that altered a source would differ
  // too.
  for (QDirIterator it(dir.path(), QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
    const QString path = it.next();
    batch.files[QDir(dir.path()).relativeFilePath(path)] = contentsOf(path);
  }
  return batch;
}

// In sRGB, and in ProPhoto RGB, whose conversion the jobs' threads share.
TEST(CliProcess, DevelopWritesAndSaysTheSameWhateverTheNumberOfJobs) {
  // The run with one job is checked by itself first and then serves as the reference for 2 and 4
  // jobs.
  for (const QString space : {"srgb", "prophoto"}) {
    SCOPED_TRACE(space.toStdString());
    const BatchRun oneJob = developMixedBatch("1", space);
    EXPECT_EQ(oneJob.tool.exitCode, 1);
    // Thirteen entries go in: eight print an output here and five fail below, which accounts for
    // the whole batch.
    EXPECT_EQ(linesOf(oneJob.tool.out).size(), 8) << oneJob.tool.out.toStdString();
    // Only the tool's own lines: a decoder that dies must not speak between them.
    const QStringList failures = linesOf(oneJob.tool.err);
    EXPECT_EQ(failures.size(), 5) << oneJob.tool.err.toStdString();
    for (const QString& line : failures)
      EXPECT_TRUE(line.startsWith("brumelin-cli: {dir}/")) << line.toStdString();
    // The name carries the suffix twice because its source, x_edited.jpeg, was itself an output of
    // this batch. Its presence shows that the dependent file was developed.
    EXPECT_TRUE(oneJob.files.contains("out/x_edited_edited.jpeg"));

    for (const char* jobs : {"2", "4"}) {
      SCOPED_TRACE(std::string("-j ") + jobs);
      const BatchRun batch = developMixedBatch(jobs, space);
      EXPECT_EQ(batch.tool.exitCode, oneJob.tool.exitCode);
      // Equal text means equal order too: jobs that finish early must not have their lines printed
      // early.
      EXPECT_EQ(batch.tool.out, oneJob.tool.out);
      EXPECT_EQ(batch.tool.err, oneJob.tool.err);
      // The map keeps its keys sorted, so the two lists can be compared directly. This comes
      // before the contents, since value() gives an empty array for a name that is absent.
      EXPECT_EQ(batch.files.keys(), oneJob.files.keys());
      for (const QString& name : oneJob.files.keys())
        EXPECT_TRUE(batch.files.value(name) == oneJob.files.value(name)) << name.toStdString();
    }
  }
}

// A command line and the files it must lead to. An empty list of expected files stands for a run
// that writes nothing.
struct NamingCase {
  QStringList options;   // "{dir}" stands for the temporary folder
  QStringList sources;   // copied into the temporary folder from kSmallJpeg
  QStringList expected;  // files written, relative to the temporary folder
  int exitCode;
};

TEST(CliProcess, OutputNamesFollowTheTemplateAndFolder) {
  // Without options the output lies beside its source, takes the suffix _edited and ends in .jpeg.
  // {index} counts from 1 in four digits, so the second photo gets 0002. {name} drops the last
  // extension alone: b.tif.jpg becomes b.tif, and the output is 0002_b.tif.jpeg.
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
    // The cases are const and replace() works in place, so each option is copied before its
    // placeholder is filled in.
    for (const QString& option : c.options)
      args.append(QString(option).replace("{dir}", dir.path()));
    for (const QString& source : c.sources) args.append(copyInto(dir, kSmallJpeg, source));
    const ToolRun run = runCli(args);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
    for (const QString& expected : c.expected)
      EXPECT_TRUE(QFile::exists(dir.filePath(expected))) << expected.toStdString();
    // One line for each file written and none for one that failed, which also holds for the case
    // where nothing may be written.
    EXPECT_EQ(linesOf(run.out).size(), c.expected.size());
    // The sources must keep their bytes. This matters most for same.jpeg, whose output name under
    // "{name}" is its own path.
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
  // Two sources and the two names they must get; the second source is the one that has to give
  // way.
  struct Case {
    const char* name;
    QStringList options;  // "{dir}" stands for the temporary folder
    std::vector<Source> sources;
    QStringList written;  // relative to the temporary folder, in batch order
  };
  // The clash can come from equal names in different folders sent to one output folder, or from
  // names that differ in their extension alone: x.jpg and x.png both become x.jpeg under "{name}".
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
    // The first line is a bare path. The second adds the reason for its number, as in "x_2.jpeg
    // (x.jpeg is written by an earlier file of this batch)", with full paths in both places.
    const QStringList expectedOut = {first, dir.filePath(c.written[1]) + " (" + first +
                                                " is written by an earlier file of this batch)"};
    // Both rounds use the same folder on purpose. The second finds the files of the first and must
    // write over them; if files on disk counted as taken, x_2.jpeg would turn into x_3.jpeg.
    for (const char* jobs : {"1", "2"}) {
      SCOPED_TRACE(std::string("-j ") + jobs);
      const ToolRun run = runCli(args + QStringList{"-j", jobs});
      EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
      EXPECT_EQ(run.out.toStdString(), (expectedOut.join('\n') + '\n').toStdString());
      EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
      QStringList outputs;
      // The sources end in .jpg or .png, so this filter lists the outputs alone.
      for (QDirIterator it(dir.path(), {"*.jpeg"}, QDir::Files, QDirIterator::Subdirectories);
           it.hasNext();)
        outputs.append(QDir(dir.path()).relativeFilePath(it.next()));
      // The walk has no promised order. The expected names happen to be in sorted order as well as
      // in batch order, so sorting makes the two comparable.
      outputs.sort();
      EXPECT_EQ(outputs.join(' ').toStdString(), c.written.join(' ').toStdString());
      for (size_t i = 0; i < c.sources.size(); ++i) {  // each output is its own photo
        const cv::Mat source = cv::imread(c.sources[i].sample.toStdString());
        // JPEG changes the pixels, so an output is matched to its photo by its dimensions.
        EXPECT_EQ(cv::imread(dir.filePath(c.written[int(i)]).toStdString()).size(), source.size());
      }
    }
  }
}

// The largest sample raw, 4128 x 2176 on its sensor: the editing size caps
// it, full keeps it whole, a long edge shrinks it and never enlarges it.
TEST(CliProcess, SizeChoosesTheLongEdgeOfTheOutput) {
  // The short edge follows the long one. At 2000 it is 2176 * 2000 / 4128 = 1054.3, written as
  // 1054; at 1000 it is 527.1, written as 527; at 3000 it is 1581.4, written as 1581. A request
  // for 9000 is more than the raw's 4128 and leaves it whole. Without the option the size is that
  // of "edit".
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
    // Sharpening is switched on so that the sizes are checked with a setting at work and not just
    // on a plain copy of the pixels.
    QStringList args{"develop", "--no-sidecar", "--set", "sharpeningAmount=60", raw};
    if (c.size) args << "--size" << c.size;
    const ToolRun run = runCli(args);
    // Has to stop the test: all cases write the same file name, so after a failed run the file of
    // the case before would be measured.
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const cv::Mat written = cv::imread(dir.filePath("pocket_edited.jpeg").toStdString());
    EXPECT_EQ(written.cols, c.written.width);
    EXPECT_EQ(written.rows, c.written.height);
  }
}

// Follows one setting from the command line to the pixels. Both runs use the same photo and differ
// in the exposure alone.
TEST(CliProcess, SetExposureBrightensTheOutput) {
  QTemporaryDir dir;
  const QString source = copyInto(dir, kGpsJpeg, "s.jpg");
  ASSERT_EQ(runCli({"develop", "-o", dir.filePath("plain"), source}).exitCode, 0);
  ASSERT_EQ(
      runCli({"develop", "-o", dir.filePath("bright"), "--set", "exposure=1.5", source}).exitCode,
      0);
  const cv::Mat plain = cv::imread(dir.filePath("plain/s_edited.jpeg").toStdString());
  const cv::Mat bright = cv::imread(dir.filePath("bright/s_edited.jpeg").toStdString());
  // Two images that could not be read would have equal sizes, so this is checked before they are
  // compared.
  ASSERT_FALSE(plain.empty());
  ASSERT_EQ(plain.size, bright.size);
  // Channel 1 is green in OpenCV's blue, green, red order. The margin of 20 levels out of 255
  // keeps rounding and compression from passing as a brighter picture.
  EXPECT_GT(cv::mean(bright)[1], cv::mean(plain)[1] + 20);
}

// OpenCV's image codecs take a twentieth of a second to load and more to
// start; a raw's JPEG export, at any size, needs none of them. The dynamic
// loader's own account of the files it opens says whether they came.
TEST(CliProcess, ARawsJpegExportNeverLoadsTheImageCodecs) {
  // Starts the process itself instead of using runCli, because the child needs a changed
  // environment and its stderr here holds the loader's log rather than the tool's errors.
  QTemporaryDir dir;
  const QString raw = copyInto(dir, kColorChartDng, "chart.dng");
  const QString jpeg = copyInto(dir, kSmallJpeg, "small.jpg");
  const struct {
    QStringList args;
    bool codecs;
  } cases[] = {
      {{"develop", "--no-sidecar", raw}, false},
      {{"develop", "--no-sidecar", "--size", "full", "-o", dir.filePath("full"), raw}, false},
      // The check itself: an ordinary image is decoded by them.
      {{"develop", "--no-sidecar", jpeg}, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    QProcess process;
    // Begins with the current environment, since the one given to the process replaces it entirely
    // and the tool would otherwise lose its usual variables.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // With this value glibc's loader writes to stderr each shared object it handles, those opened
    // while the program runs as well as those it starts with. A late load is therefore noticed
    // too.
    environment.insert("LD_DEBUG", "files");
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(BRUMELIN_CLI), c.args);
    ASSERT_TRUE(process.waitForFinished(120000));
    ASSERT_EQ(process.exitCode(), 0);
    const QString loaderLog = QString::fromLocal8Bit(process.readAllStandardError());
    // Compared with the expected answer in both directions. The JPEG source must show the library,
    // which proves that the log is there and that the name searched for is right.
    EXPECT_EQ(loaderLog.contains("libopencv_imgcodecs"), c.codecs);
  }
}

// Each case develops the same raw with the tool and through the bridge with
// the export runner's calls; the files must be identical, and carry the
// profile of the colour space asked for.
struct SameEngineCase {
  const char* name;
  QStringList options;
  app::ExportConfig config;
  // Runs after the photo is loaded into the context, because the automatic settings are worked out
  // from it. A plain function pointer is enough, as the lambdas below capture nothing.
  EditParams (*settings)(NativeBridge&, EngineContext*);
  const char* profile;
};

// The embedded profile's description, as exiftool reads it.
QString profileDescription(const QString& path) {
  QProcess exiftool;
  exiftool.start(QStringLiteral("exiftool"), {"-s3", "-ProfileDescription", path});
  exiftool.waitForFinished(60000);
  return QString::fromUtf8(exiftool.readAllStandardOutput()).trimmed();
}

TEST(CliProcess, DevelopWritesWhatTheApplicationsExportWrites) {
  EditParams set;
  set.exposure = 0.5;
  set.vignette.amount = -20;
  // Static so that the lambda in the table can use it without a capture; a lambda with a capture
  // would not convert to the function pointer.
  static const EditParams kSet = set;
  const SameEngineCase cases[] = {
      {"defaults",
       {"--quality", "90"},
       app::ExportConfig{}.copyWith({.quality = 90}),
       [](NativeBridge&, EngineContext*) { return EditParams::defaults(); },
       "sRGB IEC61966-2.1 (brumelin)"},
      {"adobe",
       {"--colour-space", "adobe"},
       app::ExportConfig{}.copyWith({.colorSpace = app::ExportColorSpace::adobeRGB}),
       [](NativeBridge&, EngineContext*) { return EditParams::defaults(); },
       "Adobe RGB (1998) compatible (brumelin)"},
      {"prophoto tiff",
       {"--colour-space", "prophoto", "--format", "tiff"},
       app::ExportConfig{}.copyWith(
           {.format = app::ExportFormat::tiff, .colorSpace = app::ExportColorSpace::proPhotoRGB}),
       [](NativeBridge&, EngineContext*) { return EditParams::defaults(); },
       "ProPhoto RGB ROMM (brumelin)"},
      {"set",
       {"--set", "exposure=0.5", "--set", "vignette.amount=-20", "--format", "png"},
       app::ExportConfig{}.copyWith({.format = app::ExportFormat::png}),
       [](NativeBridge&, EngineContext*) { return kSet; },
       "sRGB IEC61966-2.1 (brumelin)"},
      {"auto",
       {"--auto", "--strip-exif"},
       app::ExportConfig{}.copyWith({.exifHandling = app::ExifHandling::strip}),
       [](NativeBridge& bridge, EngineContext* ctx) {
         // The application lays its lift curve over the engine's automatic settings, so the
         // reference must do so too in order to equal --auto.
         return app::withAutoLiftCurve(bridge.autoEnhance(ctx));
       },
       "sRGB IEC61966-2.1 (brumelin)"},
  };
  // The engine is used inside the test process here, while the tool runs in its own. One context
  // serves all the cases, each of which loads the photo anew.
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
    // The order counts: the photo first, then the settings, which may be computed from it, then
    // the export that uses both.
    bridge.loadArw(ctx, source, 1);
    bridge.applyParams(ctx, c.settings(bridge, ctx));
    const QString reference = dir.filePath("reference" + app::exportExtension(c.config.format));
    bridge.exportImage(ctx, reference, c.config);
    // The path is taken from what the tool printed, so the printed name is checked along with the
    // file. value(0) gives an empty string when nothing was printed, where an index would go out
    // of bounds.
    const QByteArray written = contentsOf(linesOf(run.out).value(0));
    EXPECT_FALSE(written.isEmpty());
    // Compared inside EXPECT_TRUE so that a failure does not print the bytes of two images.
    EXPECT_TRUE(written == contentsOf(reference));
    EXPECT_EQ(profileDescription(linesOf(run.out).value(0)), c.profile);
  }
  // The context belongs to the bridge and is given back before the bridge shuts down.
  bridge.destroyContext(ctx);
  bridge.shutdown();
}

// The switch reaches the engine as the application sends it: the wide
// zoom's frame comes out corrected, and exactly as the bridge corrects it.
TEST(CliProcess, SetLensProfileCorrectsAsTheApplicationDoes) {
  QTemporaryDir dir;
  const QString source = copyInto(dir, kPhotos + "/jpeg/olympus_em1ii_bracket_1.jpg", "em1.jpg");
  // Develops the one source into a folder of the caller's choice and returns the file's bytes. PNG
  // is lossless, so a difference in bytes does not come from the compression throwing detail away,
  // and --no-sidecar leaves the options as the only settings.
  const auto develop = [&](const QString& out, const QStringList& options) {
    const ToolRun run = runCli(
        QStringList({"develop", "--no-sidecar", "--format", "png", "-o", dir.filePath(out)}) +
        options + QStringList{source});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    return contentsOf(dir.filePath(out + "/em1_edited.png"));
  };
  const QByteArray corrected = develop("on", {"--set", "lens_profile=1"});
  // Without this the later comparison would prove little: a switch that did nothing in the tool
  // and in the bridge would give equal files as well.
  EXPECT_FALSE(corrected == develop("off", {}));
  EXPECT_TRUE(develop("zero", {"--set", "lens_profile=0"}) == develop("off", {}));
  // Without a database the switch changes nothing and the file still develops.
  qputenv("BRUMELIN_LENSFUN_DB", dir.filePath("no-database").toUtf8());
  // The variable is set in the test's own process, from which the tool inherits it. It is removed
  // straight afterwards, because the bridge below runs in this process and must find the usual
  // database.
  const QByteArray withoutDatabase = develop("nodb", {"--set", "lens_profile=1"});
  qunsetenv("BRUMELIN_LENSFUN_DB");
  EXPECT_TRUE(withoutDatabase == develop("off", {}));

  NativeBridge bridge(QStringLiteral(BRUMELIN_LIBRARY));
  bridge.init();
  EngineContext* ctx = bridge.createContext();
  bridge.loadArw(ctx, source, 1);
  // The same switch as lens_profile=1, with the other settings at their defaults.
  bridge.applyParams(ctx, EditParams{}.copyWith({.lensProfile = true}));
  const QString reference = dir.filePath("reference.png");
  bridge.exportImage(ctx, reference,
                     app::ExportConfig{}.copyWith({.format = app::ExportFormat::png}));
  EXPECT_TRUE(corrected == contentsOf(reference));
  bridge.destroyContext(ctx);
  bridge.shutdown();
}

// Uses one photo with many facts and one with few, to show how each form of the output treats what
// a photo does not say.
TEST(CliProcess, InfoPrintsWhatAPhotographerChecks) {
  QTemporaryDir dir;
  const QString gps = copyInto(dir, kGpsJpeg, "gps.jpg");
  // Gives the rating that info must find. It is written beside the copy, not beside the shared
  // sample.
  ASSERT_EQ(app::writeSidecar(gps, {.rating = 8}).result, app::SidecarWriteResult::written);
  const QString noExposureData = kPhotos + "/raw/real/blackmagic_pocket4k_cinemadng.dng";
  const ToolRun run = runCli({"info", gps, noExposureData});
  EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
  // The whole text is compared, so the layout counts: a line for an unknown fact is left out, and
  // a blank line stands between two photos but not after the last.
  EXPECT_EQ(
      run.out,
      gps +
          "\nCamera: SONY DSC-HX5V\nCaptured: 2010:05:15 17:12:05\nExposure: ISO 125, f/3.5, 1/250"
          "\nFocal length: 4.25 mm\nGPS: 51.778615, 8.365638\nSize: 730 x 547\nRating: 8/10\n\n" +
          noExposureData + "\nCamera: Blackmagic Pocket Cinema Camera 4K\nSize: 4128 x 2176\n");

  const ToolRun json = runCli({"info", "--json", gps, noExposureData});
  EXPECT_EQ(json.exitCode, 0) << json.err.toStdString();
  // Even a result for scripts must be one array in the order of the arguments, not one document
  // per photo.
  const QJsonArray files = QJsonDocument::fromJson(json.out.toUtf8()).array();
  ASSERT_EQ(files.size(), 2) << json.out.toStdString();
  const QJsonObject first = files[0].toObject();
  EXPECT_EQ(first["file"].toString(), gps);
  EXPECT_EQ(first["make"].toString(), "SONY");
  EXPECT_EQ(first["model"].toString(), "DSC-HX5V");
  EXPECT_EQ(first["captured"].toString(), "2010:05:15 17:12:05");
  EXPECT_EQ(first["iso"].toInt(), 125);
  EXPECT_DOUBLE_EQ(first["aperture"].toDouble(), 3.5);
  // A number in seconds, 0.004, where the text form prints 1/250.
  EXPECT_DOUBLE_EQ(first["shutterSpeed"].toDouble(), 1.0 / 250);
  EXPECT_DOUBLE_EQ(first["focalLength"].toDouble(), 4.25);
  // Coordinates are compared to six decimals, the precision that the text form prints.
  EXPECT_NEAR(first["gps"]["latitude"].toDouble(), 51.778615, 1e-6);
  EXPECT_NEAR(first["gps"]["longitude"].toDouble(), 8.365638, 1e-6);
  EXPECT_EQ(first["width"].toInt(), 730);
  EXPECT_EQ(first["height"].toInt(), 547);
  EXPECT_EQ(first["rating"].toInt(), 8);
  // Every field is there for a script, null when the photo does not say.
  const QJsonObject second = files[1].toObject();
  // Both lists come sorted, so this says that the two objects have the same fields whatever the
  // photos contain.
  EXPECT_EQ(second.keys(), first.keys());
  for (const char* unknown :
       {"lens", "captured", "iso", "aperture", "focalLength", "gps", "rating"})
    EXPECT_TRUE(second[unknown].isNull()) << unknown;
}

// The sidecar's settings, --no-sidecar and --set with the same values write
// the same bytes; --set goes on top of the sidecar.
TEST(CliProcess, DevelopStartsFromTheSidecar) {
  // The same settings reach the tool by two routes, once in the sidecar and once as options, and
  // the outputs are compared byte for byte.
  QTemporaryDir dir;
  const QString source = copyInto(dir, kSmallJpeg, "s.jpg");
  // The values reach into nested settings too, such as one colour of hsl or one half of
  // splitToning, to show that the sidecar keeps them apart.
  const QStringList values = {"exposure=0.5", "vignette.amount=-20", "hsl.red.hue=10",
                              "splitToning.shadows.saturation=30"};
  EditParams inSidecar;
  // Built from the same name=value texts that --set gets, so both routes hold the same numbers.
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
  // Shows that the sidecar had an effect; if the tool ignored it and the options alike, the check
  // before this one would still pass.
  EXPECT_FALSE(fromSidecar == develop("plain", {"--no-sidecar"}));
  // The option adds its own value and leaves the others from the sidecar in place. If --set made
  // the tool start afresh, the first file would have contrast alone.
  EXPECT_TRUE(develop("sidecar_more", {"--set", "contrast=25"}) ==
              develop("set_more",
                      QStringList{"--no-sidecar"} + sets + QStringList{"--set", "contrast=25"}));
}

TEST(CliProcess, DevelopRefusesAPhotoWhoseSidecarCannotBeRead) {
  QTemporaryDir dir;
  const QString source = copyInto(dir, kSmallJpeg, "s.jpg");
  // Begins like a sidecar but is not well-formed XML, so the file exists and cannot be read as
  // settings.
  app::testing::writeFile(app::sidecarPathFor(source), "<x:xmpmeta><broken");
  const ToolRun run = runCli({"develop", "-o", dir.filePath("out"), source});
  // Going on with default settings would hide that the edits were lost, so the photo fails
  // instead.
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(run.err.contains("cannot read its sidecar")) << run.err.toStdString();
  // With the sidecar out of play the same photo develops, which pins the failure above on the
  // sidecar.
  EXPECT_EQ(runCli({"develop", "--no-sidecar", "-o", dir.filePath("out"), source}).exitCode, 0);
  // Neither run may replace the unreadable file, in which there may still be something to rescue.
  EXPECT_EQ(contentsOf(app::sidecarPathFor(source)), QByteArray("<x:xmpmeta><broken"));
}

// Takes the hash apart from the printed line and compares it with the engine's own answer for the
// same file.
TEST(CliProcess, HashPrintsTheEnginesHashInSixteenHexDigits) {
  const QStringList files = {kSmallJpeg, kGpsJpeg};
  const ToolRun run = runCli(QStringList{"hash"} + files);
  EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
  const QStringList lines = linesOf(run.out);
  ASSERT_EQ(lines.size(), files.size());
  NativeBridge bridge(QStringLiteral(BRUMELIN_LIBRARY));
  // Sixteen lowercase hex digits, two spaces, then the path as it was given. The fixed width holds
  // a 64-bit value, 16 * 4 bits, with its leading zeros, so lines can be cut at a fixed column.
  const QRegularExpression shape(QStringLiteral("^[0-9a-f]{16}  (.+)$"));
  for (int i = 0; i < files.size(); ++i) {
    const QRegularExpressionMatch match = shape.match(lines[i]);
    ASSERT_TRUE(match.hasMatch()) << lines[i].toStdString();
    EXPECT_EQ(match.captured(1), files[i]);
    // Read back as a base 16 number. The bridge is asked for the hash without init or a context,
    // which this call does not need.
    EXPECT_EQ(lines[i].left(16).toULongLong(nullptr, 16), bridge.computePHash(files[i]).value());
  }
}

// A raw without an embedded preview is hashed from its own pixels.
TEST(CliProcess, HashAndDupesTakeRawsWithoutAPreview) {
  // Covers hash and dupes together, since both depend on getting a hash for such a raw; without
  // one it could not be grouped with its copy.
  QTemporaryDir dir;
  const QString raw =
      copyInto(dir, kPhotos + "/raw/generated/gen_grbg_12bit_nopreview.dng", "nopreview.dng");
  const ToolRun hash = runCli({"hash", raw});
  EXPECT_EQ(hash.exitCode, 0) << hash.err.toStdString();
  NativeBridge bridge(QStringLiteral(BRUMELIN_LIBRARY));
  EXPECT_EQ(hash.out.left(16).toULongLong(nullptr, 16), bridge.computePHash(raw).value());
  copyInto(dir, kPhotos + "/raw/generated/gen_grbg_12bit_nopreview.dng", "copy.dng");
  const ToolRun dupes = runCli({"dupes", dir.path()});
  EXPECT_EQ(dupes.exitCode, 0) << dupes.err.toStdString();
  // The copy comes first although it was made second, so the order of a group does not follow the
  // order in which the files appeared.
  EXPECT_EQ(dupes.out, dir.filePath("copy.dng") + "\n" + raw + "\n");
}

// The pair is a photo and its version at half size and stronger compression, which differ in their
// bytes but look alike. The second one's name ends in capitals, to show that .JPG counts as a
// photo too.
TEST(CliProcess, DupesGroupsTheNearDuplicatePairOnly) {
  QTemporaryDir dir;
  const QString original =
      copyInto(dir, kPhotos + "/jpeg/nikon_coolpix_p6000_gps.jpg", "p6000.jpg");
  const QString smaller = copyInto(
      dir, kPhotos + "/jpeg/nikon_coolpix_p6000_gps_derived_half_q60.jpg", "p6000_small.JPG");
  copyInto(dir, kPhotos + "/jpeg/olympus_e-p3_lens.jpg", "other.jpeg");
  // Holds the same bytes as the original and would join its group if files were chosen by content;
  // its extension keeps it out.
  copyInto(dir, kPhotos + "/jpeg/nikon_coolpix_p6000_gps.jpg", "not_a_photo.txt");
  const ToolRun run = runCli({"dupes", dir.path()});
  EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_EQ(run.out, original + "\n" + smaller + "\n");

  // The two Canon SX60 shots, one with HDR on, are 16 bits apart.
  QTemporaryDir hdr;
  const QStringList pair = {copyInto(hdr, kPhotos + "/jpeg/canon_sx60_pair_hdr_off.jpg", "a.jpg"),
                            copyInto(hdr, kPhotos + "/jpeg/canon_sx60_pair_hdr_on.jpg", "b.jpg")};
  // The limit includes its own value: a pair 16 bits apart is not grouped at 15 and is grouped at
  // 16. With no option it stays ungrouped, so the default must be below 16. 64 is the largest
  // distance between two 64-bit hashes and takes in anything.
  for (const auto& [distance, grouped] :
       {std::pair{"", false}, {"15", false}, {"16", true}, {"64", true}}) {
    SCOPED_TRACE(distance);
    const QStringList args = QString(distance).isEmpty()
                                 ? QStringList{"dupes", hdr.path()}
                                 : QStringList{"dupes", "--distance", distance, hdr.path()};
    const ToolRun loose = runCli(args);
    EXPECT_EQ(loose.exitCode, 0) << loose.err.toStdString();
    // Finding no duplicates is a success with empty output, not a failure.
    EXPECT_EQ(loose.out, grouped ? pair.join('\n') + "\n" : QString());
  }

  const ToolRun missing = runCli({"dupes", dir.filePath("nowhere")});
  // A folder that does not exist is a failure of the work, status 1, while naming no folder or two
  // is a faulty command line, status 2.
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_EQ(linesOf(missing.err).size(), 1);
}

// ---- batches that other tools split ------------------------------------------

// Every file of a folder, by path relative to it.
QMap<QString, QByteArray> filesUnder(const QString& folder) {
  QMap<QString, QByteArray> files;
  for (QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
    const QString path = it.next();
    files[QDir(folder).relativeFilePath(path)] = contentsOf(path);
  }
  return files;
}

// A list read from a file, from standard input or NUL-separated names the
// same files as the command line does, after the ones given there.
TEST(CliProcess, FilesFromReadsTheListInEachForm) {
  // All four forms name the same two files after the one on the command line, so a single expected
  // text serves them all.
  QTemporaryDir dir;
  const QString a = copyInto(dir, kSmallJpeg, "a.jpg");
  // The space in the folder's name must not split the path in two.
  const QString b = copyInto(dir, kGpsJpeg, "with space/b.jpg");
  const QString c = copyInto(dir, kSmallJpeg, "c.jpg");
  // Mixes line endings and has an empty line: the carriage return must not become part of the
  // first name, and the empty line must not count as a file.
  app::testing::writeFile(dir.filePath("list.txt"), (b + "\r\n\n" + c + "\n").toLocal8Bit());
  // Here a NUL follows the last name as well, while the lists given on standard input end without
  // a separator. Neither may add an empty name or lose the last one.
  app::testing::writeFile(dir.filePath("list0"), (b + '\0' + c + '\0').toLocal8Bit());
  const QString out = dir.filePath("out");
  const QString expected =
      out + "/a_edited.jpeg\n" + out + "/b_edited.jpeg\n" + out + "/c_edited.jpeg\n";
  struct Case {
    const char* name;
    QStringList options;
    QByteArray input;
  };
  const Case cases[] = {
      {"a file of lines", {"--files-from", dir.filePath("list.txt")}, {}},
      {"standard input", {"--files-from", "-"}, (b + "\n" + c).toLocal8Bit()},
      {"NUL-separated", {"-0", "--files-from", dir.filePath("list0")}, {}},
      {"NUL-separated on standard input",
       {"--files-from=-", "--null"},
       (b + '\0' + c).toLocal8Bit()},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // The forms write into the same folder, each over the files of the one before, and must not
    // receive numbered names for that.
    const ToolRun run = runCli(QStringList{"develop", "-o", out, a} + k.options, k.input);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out.toStdString(), expected.toStdString());
  }
  // A part of a split shoot with nothing left in it is no fault.
  const ToolRun empty = runCli({"develop", "--files-from", "-"});
  // An empty list is told apart from no list at all: develop with neither files nor --files-from
  // ends with status 2.
  EXPECT_EQ(empty.exitCode, 0) << empty.err.toStdString();
  EXPECT_TRUE(empty.out.isEmpty() && empty.err.isEmpty());
}

// A file is skipped only while its output is newer than the photo and its
// sidecar; a skipped file is a success that says so.
TEST(CliProcess, SkipExistingLeavesOnlyOutputsNewerThanPhotoAndSidecar) {
  // Three passes over one folder: the first writes all, the second skips all, and the third has
  // one reason to rewrite in each of two photos while the last stays as it was.
  QTemporaryDir dir;
  const QString photos[] = {copyInto(dir, kSmallJpeg, "a.jpg"), copyInto(dir, kGpsJpeg, "b.jpg"),
                            copyInto(dir, kSmallJpeg, "c.jpg")};
  const QString out = dir.filePath("out");
  // The option stands at index 1 so that the last check can cut it out with mid() and keep the
  // rest of the command.
  const QStringList develop = {"develop", "--skip-existing", "-o",     out,
                               photos[0], photos[1],         photos[2]};
  // The option is given from the start: with no outputs there yet, nothing can be skipped.
  ASSERT_EQ(runCli(develop).exitCode, 0);
  const QString outputs[] = {out + "/a_edited.jpeg", out + "/b_edited.jpeg",
                             out + "/c_edited.jpeg"};
  const auto skipped = [](const QString& output) {
    return output + " (skipped: newer than its photo and sidecar)";
  };
  const ToolRun again = runCli(develop);
  EXPECT_EQ(again.exitCode, 0);
  EXPECT_EQ(linesOf(again.out),
            QStringList({skipped(outputs[0]), skipped(outputs[1]), skipped(outputs[2])}));
  EXPECT_TRUE(again.err.isEmpty()) << again.err.toStdString();

  // A later sidecar (new settings) or a later photo (replaced) is developed again.
  const QDateTime later = QFileInfo(outputs[2]).lastModified().addSecs(60);
  ASSERT_EQ(app::writeSidecar(photos[0], {.rating = 3}).result, app::SidecarWriteResult::written);
  QFile sidecar(app::sidecarPathFor(photos[0]));
  // Qt changes a file's time through an open handle, so the file is opened although nothing is
  // written to it.
  ASSERT_TRUE(sidecar.open(QIODevice::ReadWrite) &&
              sidecar.setFileTime(later, QFileDevice::FileModificationTime));
  sidecar.close();
  QFile photo(photos[1]);
  ASSERT_TRUE(photo.open(QIODevice::ReadWrite) &&
              photo.setFileTime(later, QFileDevice::FileModificationTime));
  photo.close();
  const ToolRun third = runCli(develop);
  EXPECT_EQ(third.exitCode, 0);
  // Written and skipped files keep their places in the order of the command line.
  EXPECT_EQ(linesOf(third.out), QStringList({outputs[0], outputs[1], skipped(outputs[2])}));
  // Without the option, every output is written again.
  EXPECT_EQ(linesOf(runCli(develop.mid(0, 1) + develop.mid(2)).out),
            QStringList({outputs[0], outputs[1], outputs[2]}));
}

// GNU parallel splits the list into parts of two files and runs two parts at
// once: the files written are those of one run over the whole list, and a
// second pass finds nothing left to do.
TEST(CliProcess, AListSplitByGnuParallelWritesWhatOneRunWrites) {
  // An optional program: where it is not installed the test is skipped, not failed.
  if (QStandardPaths::findExecutable("parallel").isEmpty()) GTEST_SKIP() << "GNU parallel missing";
  QTemporaryDir dir;
  const char* samples[] = {"jpeg/sony_dsc-hx5v_gps.jpg",
                           "raw/generated/gen_kitchen_rggb_jpegpreview_gps.dng",
                           "other/nikon_p6000_derived_exif.png",
                           "jpeg/olympus_e-p3_lens.jpg",
                           "raw/generated/gen_livingroom_sony_synthetic.arw",
                           "other/htc_desire_gps.webp",
                           "jpeg/orientation/landscape_orient6.jpg"};
  // One path per line, the form that the tool reads from standard input and that parallel can cut
  // between lines.
  QByteArray list;
  for (const char* sample : samples)
    list += copyInto(dir, kPhotos + "/" + sample, "shoot/" + QFileInfo(sample).fileName())
                .toLocal8Bit() +
            "\n";
  const QString whole = dir.filePath("whole"), split = dir.filePath("split");
  // The reference: the whole list in one process with one job.
  const ToolRun one = runCli({"develop", "-j", "1", "-o", whole, "--files-from", "-"}, list);
  ASSERT_EQ(one.exitCode, 0) << one.err.toStdString();

  // --pipe with -N 2 hands each process two lines on its standard input, so seven photos make four
  // parts of 2, 2, 2 and 1. The first -j 2 is for parallel and the second -j 1 for the tool.
  // --keep-order prints the parts in the order of the list, without which the text could not be
  // compared, and --will-cite keeps parallel's citation notice away.
  const QStringList underParallel = {"--will-cite",
                                     "-j",
                                     "2",
                                     "--pipe",
                                     "-N",
                                     "2",
                                     "--keep-order",
                                     QStringLiteral(BRUMELIN_CLI),
                                     "develop",
                                     "-j",
                                     "1",
                                     "--skip-existing",
                                     "-o",
                                     split,
                                     "--files-from",
                                     "-"};
  const ToolRun first = runProgram("parallel", underParallel, list);
  EXPECT_EQ(first.exitCode, 0) << first.err.toStdString();
  // The two runs differ in their output folder alone, so exchanging it must make the texts equal.
  EXPECT_EQ(first.out, QString(one.out).replace(whole, split));
  const QMap<QString, QByteArray> reference = filesUnder(whole);
  // One file for each photo; the samples have different names, so none is numbered. That matters
  // here, as separate processes do not know each other's names.
  EXPECT_EQ(reference.size(), int(std::size(samples)));
  EXPECT_EQ(filesUnder(split).keys(), reference.keys());
  for (const QString& name : reference.keys())
    EXPECT_TRUE(filesUnder(split).value(name) == reference.value(name)) << name.toStdString();

  // The same command again, now with the outputs in place, as after an interrupted batch that is
  // simply restarted.
  const ToolRun second = runProgram("parallel", underParallel, list);
  EXPECT_EQ(second.exitCode, 0) << second.err.toStdString();
  const QStringList lines = linesOf(second.out);
  EXPECT_EQ(lines.size(), int(std::size(samples)));
  for (const QString& line : lines)
    EXPECT_TRUE(line.endsWith("(skipped: newer than its photo and sidecar)")) << line.toStdString();
  // The files must still hold the same bytes after the pass that claims to have skipped them.
  EXPECT_TRUE(filesUnder(split) == reference);
}

// What a photographer reads when a file fails: the file system's reason,
// or the decoder's, never the engine's function names.
TEST(CliProcess, FailuresAreToldInTheToolsWords) {
  QTemporaryDir dir;
  const QString empty = copyInto(dir, kPhotos + "/raw/bad/empty_zero_bytes.nef", "empty.nef");
  const QString cr2 = copyInto(dir, kPhotos + "/raw/bad/exiftool_canon_350d_stripped.cr2", "x.cr2");
  const QString nef =
      copyInto(dir, kPhotos + "/raw/bad/exiftool_nikon_d70_stripped.nef", "d70.nef");
  const QString missing = dir.filePath("gone.arw");
  const QString folder = dir.filePath("folder.jpg");
  // A folder with a photo's extension, so that the name alone does not give it away.
  ASSERT_TRUE(QDir().mkpath(folder));
  // In the order in which the files are given below, since the lines are compared by position.
  const QStringList expected = {
      "brumelin-cli: " + missing + ": no such file", "brumelin-cli: " + folder + ": is a folder",
      "brumelin-cli: " + empty + ": empty file",
      "brumelin-cli: " + cr2 +
          ": cannot open it as a raw photo: Unsupported file format or not RAW file",
      "brumelin-cli: " + nef + ": cannot decode its raw data: data corrupted at 1378"};
  for (const char* command : {"develop", "info", "hash"}) {
    SCOPED_TRACE(command);
    const QStringList files = {missing, folder, empty, cr2, nef};
    // -o belongs to develop, so the list is cut to its first three parts for it and to the
    // command's name alone for the others.
    const ToolRun run = runCli(QStringList{command, "-o", dir.filePath("out")}.mid(
                                   0, std::string(command) == "develop" ? 3 : 1) +
                               files);
    EXPECT_EQ(run.exitCode, 1);
    const QStringList lines = linesOf(run.err);
    // hash reads a raw's preview, not its data, and info shows the EXIF of a
    // raw that does not decode: only the file system's reasons are the same.
    const int compared = std::string(command) == "develop" ? 5 : 3;
    // Stops the test before the loop takes lines by index. It is a lower bound because a command
    // may report further files.
    ASSERT_GE(lines.size(), compared) << run.err.toStdString();
    for (int i = 0; i < compared; ++i) EXPECT_EQ(lines[i].toStdString(), expected[i].toStdString());
    if (std::string(command) == "info") {
      // section(": ", 2) drops the tool's name and the path: "brumelin-cli: x.cr2: cannot open it
      // ..." leaves "cannot open it ..." and whatever follows, further colons included.
      for (int i : {3, 4})
        EXPECT_TRUE(run.out.contains("\nProblem: " + expected[i].section(": ", 2) + "\n"))
            << run.out.toStdString();
    }
    // The underscore sets the engine's function names apart from the tool's own name,
    // brumelin-cli, with which the lines begin.
    for (const QString& line : lines)
      EXPECT_FALSE(line.contains("brumelin_")) << line.toStdString();
  }
}

// Cameras pad maker and model with spaces to a fixed length; info prints
// the names.
TEST(CliProcess, InfoTrimsTheCamerasPadding) {
  // Both forms of the output are checked, since padding left on the maker would show as a gap
  // between the two names in the text.
  const QString olympus = kPhotos + "/jpeg/olympus_e-p3_lens.jpg";
  const ToolRun json = runCli({"info", "--json", olympus});
  ASSERT_EQ(json.exitCode, 0) << json.err.toStdString();
  const QJsonObject facts = QJsonDocument::fromJson(json.out.toUtf8()).array()[0].toObject();
  EXPECT_EQ(facts["make"].toString().toStdString(), "OLYMPUS IMAGING CORP.");
  EXPECT_EQ(facts["model"].toString().toStdString(), "E-P3");
  EXPECT_TRUE(runCli({"info", olympus}).out.contains("\nCamera: OLYMPUS IMAGING CORP. E-P3\n"));
}

// A raw cut short in a copy does not develop, but its EXIF is all there:
// info shows it and says what is wrong; without EXIF the file fails.
TEST(CliProcess, InfoOfARawThatDoesNotDecodeShowsItsExif) {
  // One file has lost part of its picture data and one has no EXIF to show, which separates a
  // problem worth mentioning from a failure.
  const QString truncated = kPhotos + "/raw/bad/gen_truncated_1MB.dng";
  const QString noExif = kPhotos + "/raw/bad/exiftool_sigma_dp2_stripped.x3f";
  const ToolRun run = runCli({"info", truncated, noExif});
  // The failure comes from the second file; the first, run alone below, ends with status 0.
  EXPECT_EQ(run.exitCode, 1);
  // The problem is the last line of the photo's facts and goes to stdout with them, not to stderr.
  EXPECT_EQ(
      run.out.toStdString(),
      (truncated +
       "\nCamera: Brumelin FixtureCam DNG-1\nLens: OLYMPUS M.7-14mm F2.8\nCaptured: 2018:05:11 "
       "15:04:12\nExposure: ISO 200, f/8, 1/15\nFocal length: 7 mm\nGPS: 40.712800, "
       "-74.006000\nSize: 1200 x 900\nProblem: cannot decode its raw data: Input/output "
       "error\n")
          .toStdString());
  // The first file must not appear here, as its problem has already been told among its facts.
  EXPECT_EQ(
      linesOf(run.err),
      QStringList({"brumelin-cli: " + noExif +
                   ": cannot open it as a raw photo: Unsupported file format or not RAW file"}));
  const ToolRun json = runCli({"info", "--json", truncated});
  EXPECT_EQ(json.exitCode, 0);
  const QJsonObject facts = QJsonDocument::fromJson(json.out.toUtf8()).array()[0].toObject();
  EXPECT_EQ(facts["iso"].toInt(), 200);
  // The same words as the text form, in a field of their own, so a script can notice the damage
  // although the status is 0.
  EXPECT_EQ(facts["problem"].toString(), "cannot decode its raw data: Input/output error");
}

}  // namespace
}  // namespace brumelin::cli
