#include "utils/trash.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStorageInfo>
#include <algorithm>

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
#include <sys/stat.h>
#include <unistd.h>
#define BRUMELIN_FREEDESKTOP_TRASH 1
#endif

namespace brumelin::app {
namespace {

QString dataHome() { return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation); }

#ifdef BRUMELIN_FREEDESKTOP_TRASH

QByteArray native(const QString& path) { return QFile::encodeName(path); }

bool isWritableFolder(const QString& path) {
  return ::access(native(path).constData(), W_OK | X_OK) == 0;
}

// The trash folders moveToTrash tries for a file, in its order.
QStringList trashCandidatesFor(const QString& path) {
  QStringList candidates;
  const QStorageInfo volume(path);
  if (volume.isValid() && volume != QStorageInfo(QDir::home())) {
    const QString uid = QString::number(::getuid());
    const QString shared = volume.rootPath() + QStringLiteral("/.Trash");
    // An administrator's shared trash counts only as a real, sticky folder.
    struct stat info {};
    if (::lstat(native(shared).constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
        (info.st_mode & S_ISVTX))
      candidates << shared + '/' + uid;
    candidates << volume.rootPath() + QStringLiteral("/.Trash-") + uid;
  }
  candidates << dataHome() + QStringLiteral("/Trash");
  return candidates;
}

struct Candidate {
  bool taken = false;  // moveToTrash settles on this one
  bool usable = false;
};

// A trash that exists is taken as it is; one that does not is made in its
// folder, which must exist (the data home alone is made on the way, see
// discardFile).
Candidate examine(const QString& trash, dev_t device, bool makesParents) {
  struct stat info {};
  if (::stat(native(trash).constData(), &info) == 0) {
    if (!S_ISDIR(info.st_mode)) return {};
    return {true, info.st_dev == device && isWritableFolder(trash)};
  }
  QString parent = QFileInfo(trash).path();
  while (::stat(native(parent).constData(), &info) != 0) {
    const QString up = QFileInfo(parent).path();
    if (!makesParents || up == parent) return {};
    parent = up;
  }
  if (!S_ISDIR(info.st_mode) || !isWritableFolder(parent)) return {};
  return {true, info.st_dev == device};
}

#endif

}  // namespace

bool trashAvailableFor(const QString& path) {
#ifdef BRUMELIN_FREEDESKTOP_TRASH
  struct stat file {};
  if (::lstat(native(path).constData(), &file) != 0) return false;
  const QString home = dataHome() + QStringLiteral("/Trash");
  for (const QString& trash : trashCandidatesFor(QFileInfo(path).absoluteFilePath())) {
    const Candidate candidate = examine(trash, file.st_dev, trash == home);
    if (candidate.taken) return candidate.usable;
  }
  return false;
#else
  // The recycle bin: the system keeps one per volume where it can.
  return QFileInfo::exists(path);
#endif
}

bool trashAvailableForAll(const QStringList& paths) {
  return std::all_of(paths.begin(), paths.end(),
                     [](const QString& path) { return trashAvailableFor(path); });
}

bool discardFile(const QString& path) {
  if (!trashAvailableFor(path)) return QFile::remove(path);
  // Qt makes the trash folder itself but not the data home it lies in.
  QDir().mkpath(dataHome());
  return QFile::moveToTrash(path);
}

}  // namespace brumelin::app
