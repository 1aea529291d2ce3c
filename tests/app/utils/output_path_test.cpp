/*
 * Covers how export paths are made: filling a file name template, naming the cut-out subject's
 * PNG, and keeping the files of one batch from overwriting each other. The tests are tables of
 * paths compared as text, and the date is passed in, so the results depend on neither the disk nor
 * the clock.
 */
#include "utils/output_path.h"

#include <gtest/gtest.h>

namespace brumelin::app {
namespace {

struct OutputCase {
  const char* source;
  // Empty means the folder of the source.
  const char* folder;
  const char* pattern;
  ExportFormat format;
  // Position in the batch from 0; the name shows it from 1, padded to four digits, so 2 gives 0003
  // and 12344 gives 12345.
  int index;
  const char* expected;
};

TEST(OutputPath, TemplateFolderAndExtension) {
  const QDate day(2026, 3, 7);
  // Only the last extension is dropped, so a.b.tif keeps a.b. In .hidden everything after the dot
  // counts as extension, which leaves an empty name and turns x{name}x into xx. A placeholder used
  // twice is filled in twice.
  const OutputCase cases[] = {
      {"/shots/IMG_0001.ARW", "", "{name}_edited", ExportFormat::jpeg, 0,
       "/shots/IMG_0001_edited.jpeg"},
      {"/shots/IMG_0001.ARW", "/out/day", "{name}", ExportFormat::png, 0, "/out/day/IMG_0001.png"},
      {"/shots/a.b.tif", "", "{name}", ExportFormat::tiff, 0, "/shots/a.b.tiff"},
      {"/shots/README", "", "{name}", ExportFormat::jpeg, 0, "/shots/README.jpeg"},
      {"/shots/.hidden", "", "x{name}x", ExportFormat::jpeg, 0, "/shots/xx.jpeg"},
      {"/shots/b.jpg", "", "{index}_{name}", ExportFormat::jpeg, 2, "/shots/0003_b.jpeg"},
      {"/shots/b.jpg", "", "{index}", ExportFormat::jpeg, 12344, "/shots/12345.jpeg"},
      {"/shots/b.jpg", "", "{date}-{name}-{date}", ExportFormat::jpeg, 0,
       "/shots/2026-03-07-b-2026-03-07.jpeg"},
  };
  for (const OutputCase& c : cases) {
    SCOPED_TRACE(c.source + std::string(" ") + c.pattern);
    const ExportConfig config = ExportConfig{}.copyWith({.format = c.format,
                                                         .outputDirectory = QString(c.folder),
                                                         .filenameTemplate = QString(c.pattern)});
    EXPECT_EQ(buildOutputPath(config, c.source, c.index, day), QString(c.expected));
  }
}

TEST(SubjectPngPath, BesideThePhotoWithoutItsLastExtension) {
  struct Case {
    const char* photo;
    const char* expected;
  };
  // Backslashes come back as slashes. A closing dot has no extension behind it and stays in the
  // name, and the dot in the folder shots.d is not taken for one.
  const Case cases[] = {
      {"D:\\shots\\a.b.arw", "D:/shots/a.b_subject.png"},
      {"/home/ana/shots/DSC01234.ARW", "/home/ana/shots/DSC01234_subject.png"},
      {"/home/ana/shots/no_extension", "/home/ana/shots/no_extension_subject.png"},
      {"/home/ana/shots.d/view.", "/home/ana/shots.d/view._subject.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.photo);
    EXPECT_EQ(subjectPngPath(QString::fromUtf8(c.photo)), QString::fromUtf8(c.expected));
  }
}

TEST(UniqueOutputPaths, LaterFilesOfOneNameGetTheFirstFreeNumber) {
  struct Case {
    const char* name;
    QStringList wanted;
    QStringList expected;
  };
  // The result has one path for each wanted one, in the same order, and the first file of a name
  // keeps it. Numbers start at 2. Paths are compared in cleaned form but returned as spelled, so
  // o//x.jpeg clashes with o/x.jpeg and still becomes o//x_3.jpeg.
  const Case cases[] = {
      {"no clash", {"/o/a.jpeg", "/o/b.jpeg"}, {"/o/a.jpeg", "/o/b.jpeg"}},
      {"one clash", {"/o/x.jpeg", "/o/x.jpeg"}, {"/o/x.jpeg", "/o/x_2.jpeg"}},
      {"three alike, in order",
       {"/o/x.jpeg", "/o/y.png", "/o/x.jpeg", "/o/x.jpeg"},
       {"/o/x.jpeg", "/o/y.png", "/o/x_2.jpeg", "/o/x_3.jpeg"}},
      // A numbered name that another file of the batch wants as its own is skipped.
      {"a later file wants the numbered name",
       {"/o/x.jpeg", "/o/x.jpeg", "/o/x_2.jpeg"},
       {"/o/x.jpeg", "/o/x_3.jpeg", "/o/x_2.jpeg"}},
      {"an earlier file wants it",
       {"/o/x_2.jpeg", "/o/x.jpeg", "/o/x.jpeg"},
       {"/o/x_2.jpeg", "/o/x.jpeg", "/o/x_3.jpeg"}},
      {"two spellings of one path",
       {"o/./x.jpeg", "o/x.jpeg", "o//x.jpeg"},
       {"o/./x.jpeg", "o/x_2.jpeg", "o//x_3.jpeg"}},
      {"the number goes before the last extension only",
       {"/o.d/a.b.tiff", "/o.d/a.b.tiff"},
       {"/o.d/a.b.tiff", "/o.d/a.b_2.tiff"}},
      {"a name without an extension",
       {"/o.d/README", "/o.d/README"},
       {"/o.d/README", "/o.d/README_2"}},
      {"other folders do not clash", {"/a/x.jpeg", "/b/x.jpeg"}, {"/a/x.jpeg", "/b/x.jpeg"}},
      {"nothing", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(uniqueOutputPaths(c.wanted), c.expected);
  }
}

}  // namespace
}  // namespace brumelin::app
