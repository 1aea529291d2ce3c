// The desktop entry offers brumelin for every file the browser lists, so that
// a file manager's "Open with" shows it for each of them.
#include <gtest/gtest.h>

#include <QFile>
#include <QMimeDatabase>

#include "utils/photo_files.h"

namespace brumelin::app {
namespace {

QStringList desktopMimeTypes() {
  QFile entry(QStringLiteral(BRUMELIN_DESKTOP_FILE));
  EXPECT_TRUE(entry.open(QIODevice::ReadOnly)) << BRUMELIN_DESKTOP_FILE;
  for (const QByteArray& line : entry.readAll().split('\n'))
    if (line.startsWith("MimeType="))
      return QString::fromUtf8(line.mid(9)).split(QLatin1Char(';'), Qt::SkipEmptyParts);
  return {};
}

TEST(DesktopEntry, NamesTheMimeTypeOfEveryFormatTheBrowserLists) {
  const QStringList offered = desktopMimeTypes();
  ASSERT_FALSE(offered.isEmpty());
  const QMimeDatabase mimeTypes;
  for (const QString& extension : photoExtensions()) {
    SCOPED_TRACE(extension.toStdString());
    const QMimeType type = mimeTypes.mimeTypeForFile(QStringLiteral("photo") + extension,
                                                     QMimeDatabase::MatchExtension);
    ASSERT_FALSE(type.isDefault()) << "the desktop's MIME database does not know it";
    EXPECT_TRUE(offered.contains(type.name())) << type.name().toStdString();
  }
}

}  // namespace
}  // namespace brumelin::app
