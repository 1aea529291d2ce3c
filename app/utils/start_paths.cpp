#include "utils/start_paths.h"

#include <QDir>
#include <QFileInfo>

namespace brumelin::app {

std::optional<StartTarget> startTargetFor(const QStringList& paths) {
  for (const QString& path : paths) {
    const QFileInfo given(path);
    if (given.isDir()) return StartTarget{QDir::cleanPath(given.absoluteFilePath()), {}};
    if (given.isFile()) {
      // Spelt as the folder's listing spells its files, so that it is found there.
      const QDir folder(QDir::cleanPath(given.absolutePath()));
      return StartTarget{folder.path(), folder.filePath(given.fileName())};
    }
  }
  return std::nullopt;
}

}  // namespace brumelin::app
