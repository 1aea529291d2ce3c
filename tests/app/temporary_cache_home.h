// Thumbnails go to the desktop's cache under XDG_CACHE_HOME. While one of
// these lives it is a fresh temporary folder, so tests never write into the
// user's own cache nor find entries an earlier run left.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

namespace brumelin::app::testing {

class TemporaryCacheHome {
 public:
  TemporaryCacheHome()
      : hadValue_(qEnvironmentVariableIsSet("XDG_CACHE_HOME")), saved_(qgetenv("XDG_CACHE_HOME")) {
    qputenv("XDG_CACHE_HOME", QFile::encodeName(dir_.path()));
  }
  ~TemporaryCacheHome() {
    hadValue_ ? qputenv("XDG_CACHE_HOME", saved_) : qunsetenv("XDG_CACHE_HOME");
  }
  TemporaryCacheHome(const TemporaryCacheHome&) = delete;
  TemporaryCacheHome& operator=(const TemporaryCacheHome&) = delete;

  QString path() const { return dir_.path(); }
  QString thumbnails() const { return dir_.filePath("thumbnails"); }

 private:
  QTemporaryDir dir_;
  bool hadValue_;
  QByteArray saved_;
};

}  // namespace brumelin::app::testing
