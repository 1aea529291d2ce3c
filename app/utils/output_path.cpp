/*
 * Works out where an exported photo is written and keeps exports from overwriting what they should
 * not. `buildOutputPath` picks the folder and joins it with the name `exportFileName` makes from
 * the template; the paths of a whole batch can then go through `uniqueOutputPaths`. Those steps
 * work on text alone, while `replacesSource` and `makeOutputFolder` look at the disk and return a
 * reason when the write cannot go ahead.
 */
#include "utils/output_path.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

namespace brumelin::app {

QString exportBaseName(const QString& sourcePath) {
  // At least one character must follow the dot: "a.b.jpg" becomes "a.b", "photo." stays whole, and
  // ".jpg" leaves an empty name.
  static const QRegularExpression lastExtension(QStringLiteral("\\.[^.]+$"));
  QString name = QFileInfo(sourcePath).fileName();
  return name.remove(lastExtension);
}

QString subjectPngPath(const QString& photoPath) {
  const QString path = QString(photoPath).replace(QLatin1Char('\\'), QLatin1Char('/'));
  const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
  const QString folder = slash < 0 ? QString() : path.left(slash) + QLatin1Char('/');
  return folder + exportBaseName(path) + QStringLiteral("_subject.png");
}

QString exportExtension(ExportFormat format) {
  switch (format) {
    case ExportFormat::jpeg:
      return QStringLiteral(".jpeg");
    case ExportFormat::tiff:
      return QStringLiteral(".tiff");
    case ExportFormat::png:
      return QStringLiteral(".png");
  }
  return QStringLiteral(".jpeg");
}

QString exportFileName(const ExportConfig& config, const QString& sourcePath, int index,
                       const QDate& today) {
  const QString date = QStringLiteral("%1-%2-%3")
                           .arg(today.year(), 4, 10, QLatin1Char('0'))
                           .arg(today.month(), 2, 10, QLatin1Char('0'))
                           .arg(today.day(), 2, 10, QLatin1Char('0'));
  QString name = config.filenameTemplate;
  name.replace(QStringLiteral("{name}"), exportBaseName(sourcePath));
  name.replace(QStringLiteral("{date}"), date);
  // The index counts from 0 and four digits is a minimum width: 0 gives "0001", 12344 gives
  // "12345".
  name.replace(QStringLiteral("{index}"),
               QStringLiteral("%1").arg(index + 1, 4, 10, QLatin1Char('0')));
  return name + exportExtension(config.format);
}

QString buildOutputPath(const ExportConfig& config, const QString& sourcePath, int index,
                        const QDate& today) {
  const QString folder =
      config.outputDirectory.isEmpty() ? QFileInfo(sourcePath).path() : config.outputDirectory;
  return QDir(folder).filePath(exportFileName(config, sourcePath, index, today));
}

namespace {

// "<name>_<number>.<ext>": the number goes before the file name's last
// extension, or at the end of a name without one.
QString numberedPath(const QString& path, int number) {
  const qsizetype nameStart = path.lastIndexOf(QLatin1Char('/')) + 1;
  const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
  // A dot in a folder name or at the very start of the file name does not count: "a/x.jpeg" gives
  // "a/x_2.jpeg", "a.b/x" gives "a.b/x_2" and ".x" gives ".x_2".
  const qsizetype at = dot > nameStart ? dot : path.size();
  return path.left(at) + QLatin1Char('_') + QString::number(number) + path.mid(at);
}

}  // namespace

QStringList uniqueOutputPaths(const QStringList& wanted) {
  // Holds every wanted path from the start, so that a numbered name cannot take one that a later
  // file asks for: x.jpeg, x.jpeg, x_2.jpeg become x.jpeg, x_3.jpeg, x_2.jpeg.
  QSet<QString> taken;
  for (const QString& path : wanted) taken.insert(QDir::cleanPath(path));
  QSet<QString> given;
  QStringList unique;
  for (const QString& path : wanted) {
    if (const QString place = QDir::cleanPath(path); !given.contains(place)) {
      given.insert(place);
      unique.append(path);
      continue;
    }
    int number = 2;
    while (taken.contains(QDir::cleanPath(numberedPath(path, number)))) ++number;
    unique.append(numberedPath(path, number));
    // Adding to `taken` is enough: the new name differs from every wanted path, so the `given`
    // check cannot meet it.
    taken.insert(QDir::cleanPath(unique.back()));
  }
  return unique;
}

std::optional<QString> replacesSource(const QString& sourcePath, const QString& outputPath) {
  const QFileInfo output(outputPath);
  // The canonical path resolves symbolic links, so a link to the source counts as the source. It
  // is empty for a missing file, hence the check for existence first.
  if (!output.exists() || output.canonicalFilePath() != QFileInfo(sourcePath).canonicalFilePath())
    return std::nullopt;
  return QStringLiteral("the output %1 would replace the source").arg(outputPath);
}

std::optional<QString> makeOutputFolder(const QString& outputPath) {
  const QString folder = QFileInfo(outputPath).absolutePath();
  // `mkpath` also succeeds when the folder is already there.
  if (QDir().mkpath(folder)) return std::nullopt;
  return QStringLiteral("could not create the folder %1").arg(folder);
}

}  // namespace brumelin::app
