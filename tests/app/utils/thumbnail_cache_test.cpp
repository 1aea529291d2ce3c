// The desktop's shared thumbnail cache: entries named, tagged and written as
// the freedesktop Thumbnail Managing Standard says, read back only while
// they are fresh, and shared with other programs in both directions.
#include "utils/thumbnail_cache.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>

#include "qt_test_support.h"

namespace brumelin::app {
namespace {

using testing::writeFile;

// Neighbouring pixels differ, and the size can be chosen freely to test the shrinking.
QImage gradient(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) image.setPixel(x, y, qRgb(x % 256, y % 256, (x + y) % 256));
  return image;
}

// Permission bits only, without the file type. info starts zeroed, so a path that does not exist
// gives 0 and matches no expected mode.
mode_t modeOf(const QString& path) {
  struct stat info {};
  stat(QFile::encodeName(path).constData(), &info);
  return info.st_mode & 07777;
}

class ThumbnailCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The blank, the umlaut and the # make every test of this fixture go through the escaping of
    // the URI.
    photo_ = folder_.filePath("Ferien 2026/Möwe #1.jpg");
    QDir().mkpath(QFileInfo(photo_).path());
    writeFile(photo_, "not really a photo, but a file with a size and a time");
    // Taken once the file is written, because the stamp carries its size and modification time. A
    // later write to the photo would make stamp_ outdated.
    stamp_ = *stampOf(photo_);
  }
  QString entry(ThumbnailSize size) const { return cacheEntryPath(photo_, size, root()); }
  // Handed to the cache functions explicitly, so these tests do not depend on XDG_CACHE_HOME.
  // SetUp does not create it: writing an entry has to make the folders.
  QString root() const { return cache_.filePath("thumbnails"); }

  QTemporaryDir folder_;
  QTemporaryDir cache_;
  QString photo_;
  PhotoStamp stamp_;
};

TEST(ThumbnailCacheNames, FollowTheStandardsExample) {
  // The standard's own example: the MD5 of the URI, in lower-case hex.
  EXPECT_EQ(
      QCryptographicHash::hash("file:///home/jens/photos/me.png", QCryptographicHash::Md5).toHex(),
      "c6ee772d9e49320e97ec29a7eb5b1697");
  // The entry's name is the same for every size; only the folder changes.
  EXPECT_EQ(cacheEntryPath("/home/jens/photos/me.png", ThumbnailSize::large, "/c/thumbnails"),
            "/c/thumbnails/large/c6ee772d9e49320e97ec29a7eb5b1697.png");
  EXPECT_EQ(cacheEntryPath("/home/jens/photos/me.png", ThumbnailSize::xLarge, "/c/thumbnails"),
            "/c/thumbnails/x-large/c6ee772d9e49320e97ec29a7eb5b1697.png");
  // Blanks, '#' and letters beyond ASCII are escaped as the URI's bytes.
  EXPECT_EQ(fileUriOf("/shots/Ferien 2026/Möwe #1.jpg"),
            "file:///shots/Ferien%202026/M%C3%B6we%20%231.jpg");
}

TEST(ThumbnailCacheNames, TheRootIsTheCacheHomesThumbnailsFolder) {
  const QByteArray saved = qgetenv("XDG_CACHE_HOME");
  qputenv("XDG_CACHE_HOME", "/somewhere/cache");
  EXPECT_EQ(thumbnailCacheRoot(), "/somewhere/cache/thumbnails");
  // A relative value is treated as if none were set, which leads back to .cache in the home
  // folder.
  qputenv("XDG_CACHE_HOME", "relative/is/ignored");
  EXPECT_EQ(thumbnailCacheRoot(), QDir::homePath() + "/.cache/thumbnails");
  qputenv("XDG_CACHE_HOME", saved);
}

TEST(ThumbnailCacheNames, TheSizeIsTheOneSharpInTheTileAtTheScreensScale) {
  struct Case {
    QSize tile;
    qreal scale;
    ThumbnailSize expected;
  } const cases[] = {
      {{300, 72}, 1.0, ThumbnailSize::large},   // 144 pixels wide at most
      {{300, 72}, 1.5, ThumbnailSize::large},   // 216
      {{300, 72}, 2.0, ThumbnailSize::xLarge},  // 288
      {{100, 72}, 2.5, ThumbnailSize::large},   // a narrow column: 250
      {{600, 200}, 1.0, ThumbnailSize::xLarge},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1x%2 at %3")
                     .arg(c.tile.width())
                     .arg(c.tile.height())
                     .arg(c.scale)
                     .toStdString());
    EXPECT_EQ(thumbnailSizeFor(c.tile, c.scale), c.expected);
  }
}

TEST_F(ThumbnailCacheTest, AnEntryIsTaggedShrunkAndWrittenForTheOwnerAlone) {
  // The size and the tags go into the PNG's bytes here; writing only stores them, which is why the
  // file must equal png exactly.
  const QByteArray png = encodeCacheEntry(gradient(1024, 683), ThumbnailSize::large, stamp_);
  ASSERT_TRUE(writeCacheEntry(entry(ThumbnailSize::large), png));

  QFile file(entry(ThumbnailSize::large));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), png);
  EXPECT_EQ(QImageReader(entry(ThumbnailSize::large)).format(), "png");
  const QImage written(entry(ThumbnailSize::large));
  EXPECT_EQ(written.text("Thumb::URI"), fileUriOf(photo_));
  // The time is kept in whole seconds, as the text of a decimal number.
  EXPECT_EQ(written.text("Thumb::MTime"),
            QString::number(QFileInfo(photo_).lastModified().toSecsSinceEpoch()));
  EXPECT_EQ(written.text("Thumb::Size"), QString::number(QFileInfo(photo_).size()));
  // The longer side becomes 256 and the other follows: 683 * 256 / 1024 is 170.75, with the
  // fraction dropped.
  EXPECT_EQ(written.size(), QSize(256, 170));
  // Thumbnails show private photos, so the file and its folder are open to the owner alone.
  EXPECT_EQ(modeOf(entry(ThumbnailSize::large)), 0600u);
  EXPECT_EQ(modeOf(root() + "/large"), 0700u);
  // Nothing is left under a temporary name.
  EXPECT_EQ(QDir(root() + "/large").entryList(QDir::Files).size(), 1);

  // A picture smaller than the size is never enlarged.
  EXPECT_EQ(
      QImage::fromData(encodeCacheEntry(gradient(200, 100), ThumbnailSize::xLarge, stamp_)).size(),
      QSize(200, 100));
}

// Each outdated entry differs from the photo's stamp in exactly one field, so every field is shown
// to matter by itself. The entry tagged one second later than the photo is refused as well: the
// time has to match, not merely be recent enough.
TEST_F(ThumbnailCacheTest, OnlyAFreshWholeEntryIsRead) {
  const QByteArray png = encodeCacheEntry(gradient(300, 200), ThumbnailSize::large, stamp_);
  struct Case {
    const char* name;
    QByteArray bytes;  // of the entry on disk
    bool fresh;
  } const cases[] = {
      {"as written", png, true},
      {"another time",
       encodeCacheEntry(gradient(300, 200), ThumbnailSize::large,
                        {stamp_.uri, stamp_.mtime + 1, stamp_.size}),
       false},
      {"another photo",
       encodeCacheEntry(gradient(300, 200), ThumbnailSize::large,
                        {stamp_.uri + "x", stamp_.mtime, stamp_.size}),
       false},
      {"another size",
       encodeCacheEntry(gradient(300, 200), ThumbnailSize::large,
                        {stamp_.uri, stamp_.mtime, stamp_.size + 1}),
       false},
      {"cut short", png.left(png.size() / 2), false},
      {"no picture", "garbage", false},
      {"empty", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile(entry(ThumbnailSize::large), c.bytes);
    const std::optional<QByteArray> read = readCacheEntry(entry(ThumbnailSize::large), stamp_);
    EXPECT_EQ(read.has_value(), c.fresh);
    if (c.fresh) {
      // The stored bytes come back as they are, not encoded anew.
      EXPECT_EQ(*read, png);
    }
  }
  EXPECT_EQ(readCacheEntry(root() + "/large/missing.png", stamp_), std::nullopt);
}

TEST_F(ThumbnailCacheTest, AStaleOrDamagedEntryIsReplaced) {
  // The first is no picture at all; the second is a valid one whose time tag is 100 seconds behind
  // the photo.
  for (const QByteArray& old :
       {QByteArray("damaged"), encodeCacheEntry(gradient(64, 64), ThumbnailSize::large,
                                                {stamp_.uri, stamp_.mtime - 100, stamp_.size})}) {
    writeFile(entry(ThumbnailSize::large), old);
    const QByteArray png = encodeCacheEntry(gradient(300, 200), ThumbnailSize::large, stamp_);
    ASSERT_TRUE(writeCacheEntry(entry(ThumbnailSize::large), png));
    EXPECT_EQ(readCacheEntry(entry(ThumbnailSize::large), stamp_), png);
    // The old file was made by writeFile and not by the cache, so this shows that a replacement
    // gets the owner-only mode as well.
    EXPECT_EQ(modeOf(entry(ThumbnailSize::large)), 0600u);
  }
}

TEST_F(ThumbnailCacheTest, AnUnwritableCacheFailsWithoutLeavingAnything) {
  // The cache's place taken by a file: no folder can be made there.
  writeFile(root(), "a file where the cache should be");
  const QByteArray png = encodeCacheEntry(gradient(300, 200), ThumbnailSize::large, stamp_);
  EXPECT_FALSE(writeCacheEntry(entry(ThumbnailSize::large), png));
  // A folder the user cannot write to.
  QFile::remove(root());
  QDir().mkpath(root() + "/large");
  // Reading and entering stay allowed, so the folder can still be listed below to see that it is
  // empty.
  QFile::setPermissions(root() + "/large", QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  // (Only where the folder's mode holds: root writes anywhere.)
  if (QFile probe(root() + "/large/probe"); !probe.open(QIODevice::WriteOnly)) {
    EXPECT_FALSE(writeCacheEntry(entry(ThumbnailSize::large), png));
    // Not even a temporary file may remain after the failure.
    EXPECT_TRUE(QDir(root() + "/large").isEmpty());
  } else {
    probe.remove();
  }
  // Write access returns before the fixture deletes its temporary folders.
  QFile::setPermissions(root() + "/large",
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST_F(ThumbnailCacheTest, RemovingAPhotosEntriesTakesEverySizeAndNoOther) {
  const QString other = folder_.filePath("other.jpg");
  writeFile(other, "another");
  // The name comes from the photo's URI alone, so one name serves all four size folders.
  const QString name = QFileInfo(entry(ThumbnailSize::large)).fileName();
  // All four sizes are filled, also those the other tests here do not write, because other
  // programs may have put entries there.
  for (const char* size : {"normal", "large", "x-large", "xx-large"}) {
    writeFile(root() + "/" + size + "/" + name, "entry");
    writeFile(QString(cacheEntryPath(other, ThumbnailSize::large, root())), "entry");
  }
  removeCacheEntries(photo_, root());
  for (const char* size : {"normal", "large", "x-large", "xx-large"})
    EXPECT_FALSE(QFile::exists(root() + "/" + size + "/" + name)) << size;
  // It lies in a folder that was just searched, so only the name protects it.
  EXPECT_TRUE(QFile::exists(cacheEntryPath(other, ThumbnailSize::large, root())));
}

// Other programs share the cache: an entry written by another PNG library
// (Pillow, as a file manager's thumbnailer would) is read as fresh, and
// ours carries its tags in text chunks that library reads.
TEST_F(ThumbnailCacheTest, EntriesAreSharedWithOtherPrograms) {
  const QString python = QStringLiteral("/usr/bin/python3");
  if (!QFileInfo(python).isExecutable()) GTEST_SKIP() << "no Python with Pillow";
  const QString theirs = entry(ThumbnailSize::xLarge);
  QDir().mkpath(QFileInfo(theirs).path());
  // After -c the arguments start at sys.argv[1]: the path, the URI and the time. No Thumb::Size is
  // written, so an entry without that tag must still be accepted, while one with a wrong size is
  // refused.
  const char* write =
      "import sys\n"
      "from PIL import Image, PngImagePlugin\n"
      "info = PngImagePlugin.PngInfo()\n"
      "info.add_text('Thumb::URI', sys.argv[2])\n"
      "info.add_text('Thumb::MTime', sys.argv[3])\n"
      "Image.new('RGB', (512, 341), (200, 30, 90)).save(sys.argv[1], pnginfo=info)\n";
  ASSERT_EQ(
      QProcess::execute(python, {"-c", write, theirs, stamp_.uri, QString::number(stamp_.mtime)}),
      0);
  const std::optional<QByteArray> read = readCacheEntry(theirs, stamp_);
  ASSERT_TRUE(read.has_value());
  // PNG is lossless, so the colour comes back exactly.
  EXPECT_EQ(QImage::fromData(*read).pixel(10, 10), qRgb(200, 30, 90));

  // Another size than theirs, so the two entries lie in different folders.
  const QString ours = entry(ThumbnailSize::large);
  ASSERT_TRUE(
      writeCacheEntry(ours, encodeCacheEntry(gradient(300, 200), ThumbnailSize::large, stamp_)));
  QProcess reader;
  reader.start(python, {"-c",
                        "import sys\nfrom PIL import Image\nim = Image.open(sys.argv[1])\n"
                        "print(im.text['Thumb::URI'], im.text['Thumb::MTime'], im.size)\n",
                        ours});
  ASSERT_TRUE(reader.waitForFinished());
  // Python prints the three values with blanks between them and the size as a pair. The URI holds
  // escapes such as %20, which arg() takes for markers with higher numbers; %2 is still the lowest
  // and gets the time.
  EXPECT_EQ(QString::fromUtf8(reader.readAllStandardOutput()).trimmed(),
            QStringLiteral("%1 %2 (256, 170)").arg(stamp_.uri).arg(stamp_.mtime));
}

}  // namespace
}  // namespace brumelin::app
