#pragma once
// The start-up question to the update server: is there a version newer than
// the running one? The server's base address comes from BRUMELIN_UPDATE_URL;
// without it there is no check. Every failure ends the check silently.

#include <QFuture>
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QUrl>
#include <chrono>
#include <optional>

namespace brumelin::app {

// Compares dot-separated parts as integers (a part that is not one counts as
// 0) over the length of the shorter version; equal parts there mean "not newer".
bool isNewer(const QString& candidate, const QString& current);

// The application's own version: the one set on the application object, else
// the build's.
QString runningVersion();

// Base address of the update server, when one is configured.
std::optional<QUrl> updateServerFromEnvironment();

class UpdateChecker : public QObject {
  Q_OBJECT

 public:
  UpdateChecker(QUrl server, QString runningVersion,
                std::chrono::milliseconds limit = std::chrono::seconds(5),
                QObject* parent = nullptr);

  // One GET of "brumelin/version.txt". Completes with the offered version
  // when it is newer than the running one, and with nothing otherwise: not
  // 200, empty, equal, older, time-out or any network error.
  QFuture<std::optional<QString>> check();

  QUrl versionFileUrl() const;
  // "brumelin/BrumelinSetup_<version>.exe" on the same server.
  QUrl installerUrl(const QString& version) const;
  const QString& currentVersion() const { return running_; }

 private:
  std::optional<QString> offeredVersion(int status, const QByteArray& body) const;

  QUrl server_;
  QString running_;
  std::chrono::milliseconds limit_;
  QNetworkAccessManager network_;
};

}  // namespace brumelin::app
