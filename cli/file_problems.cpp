/*
 * Turns failures into short reasons: one function asks the file system about a path and returns
 * the first reason found, the other rewrites an engine message by stripping its prefixes in turn.
 */
#include "file_problems.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QRegularExpression>
#include <cerrno>
#include <cstring>

namespace brumelin::cli {

std::optional<QString> unusablePhotoFile(const QString& path) {
  const QByteArray name = path.toLocal8Bit();
  struct stat info {};
  if (stat(name.constData(), &info) != 0) {
    if (errno == ENOENT) return QStringLiteral("no such file");
    return QStringLiteral("cannot read it: ") + QString::fromLocal8Bit(std::strerror(errno));
  }
  if (S_ISDIR(info.st_mode)) return QStringLiteral("is a folder");
  // Settled before the open below, since opening a named pipe for reading would block until
  // something opens it for writing.
  if (!S_ISREG(info.st_mode)) return QStringLiteral("not a regular file");
  // Opening, not just looking: permissions, ACLs and read-only mounts all say it.
  const int fd = open(name.constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return QStringLiteral("cannot read it: ") + QString::fromLocal8Bit(std::strerror(errno));
  close(fd);
  // Comes last, so an empty file that may not be opened is reported with the system's reason.
  if (info.st_size == 0) return QStringLiteral("empty file");
  return std::nullopt;
}

QString inToolsWords(const QString& engineMessage) {
  static const QRegularExpression kExportPrefix(
      QStringLiteral("^brumelin_\\w+ failed \\(rc=-?\\d+\\): "));
  static const QRegularExpression kDecoderStep(QStringLiteral("^LibRaw (\\w+) failed: "));
  QString text = engineMessage;
  text.remove(kExportPrefix);
  const QRegularExpressionMatch step = kDecoderStep.match(text);
  // A message that names no decoder step passes through, less the export prefix if it had one.
  if (!step.hasMatch()) return text;
  const QString reason = text.mid(step.capturedLength());
  if (step.captured(1) == QLatin1String("open_file"))
    return QStringLiteral("cannot open it as a raw photo: ") + reason;
  if (step.captured(1) == QLatin1String("unpack"))
    return QStringLiteral("cannot decode its raw data: ") + reason;
  return QStringLiteral("cannot develop its raw data: ") + reason;
}

}  // namespace brumelin::cli
