// Deleted photos go to the trash under the data home. Qt's test mode fixes
// the data home inside the user's own home, so while one of these lives the
// test mode is off and XDG_DATA_HOME (every data location, the trash among
// them) is a fresh temporary folder on the same filesystem as the photos'.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace brumelin::app::testing {

class TemporaryDataHome {
 public:
  TemporaryDataHome()
      : hadValue_(qEnvironmentVariableIsSet("XDG_DATA_HOME")),
        saved_(qgetenv("XDG_DATA_HOME")),
        wasTestMode_(QStandardPaths::isTestModeEnabled()) {
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir_.path()));
    QStandardPaths::setTestModeEnabled(false);
  }
  ~TemporaryDataHome() {
    hadValue_ ? qputenv("XDG_DATA_HOME", saved_) : qunsetenv("XDG_DATA_HOME");
    QStandardPaths::setTestModeEnabled(wasTestMode_);
  }
  TemporaryDataHome(const TemporaryDataHome&) = delete;
  TemporaryDataHome& operator=(const TemporaryDataHome&) = delete;

  QString path() const { return dir_.path(); }
  // Where a file named `name` lands when it is the first of that name trashed.
  QString trashed(const QString& name) const { return dir_.filePath("Trash/files/" + name); }
  QString trashInfo(const QString& name) const {
    return dir_.filePath("Trash/info/" + name + ".trashinfo");
  }

 private:
  QTemporaryDir dir_;
  bool hadValue_;
  QByteArray saved_;
  bool wasTestMode_;
};

}  // namespace brumelin::app::testing
