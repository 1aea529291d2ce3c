/*
 * Asks the configured server for a small text file and decides whether the version in it beats the
 * running one. check() sends the request and returns a future at once; when the reply finishes,
 * its handler passes status and body to offeredVersion(), which relies on isNewer(). Success,
 * network error and time-out all come through that one handler, so a caller sees only a version or
 * nothing.
 */
#include "services/update_checker.h"

#include <QCoreApplication>
#include <QNetworkReply>
#include <QPromise>
#include <QTimer>
#include <algorithm>
#include <memory>

namespace brumelin::app {
namespace {

int versionPart(const QString& text) {
  bool ok = false;
  const int value = text.toInt(&ok);
  return ok ? value : 0;
}

// Relative paths resolve inside the base address, not beside its last part.
QUrl underServer(QUrl server, const QString& relative) {
  QString path = server.path();
  // Resolving replaces whatever follows the last slash: a base path of "/updates" would give
  // "/brumelin/version.txt", while "/updates/" gives "/updates/brumelin/version.txt".
  if (!path.endsWith('/')) server.setPath(path + '/');
  return server.resolved(QUrl(relative));
}

}  // namespace

bool isNewer(const QString& candidate, const QString& current) {
  const QStringList offered = candidate.split('.');
  const QStringList running = current.split('.');
  const qsizetype shared = std::min(offered.size(), running.size());
  for (qsizetype i = 0; i < shared; ++i) {
    const int a = versionPart(offered[i]);
    const int b = versionPart(running[i]);
    // The first differing part decides, compared as numbers: 1.10 beats 1.9 because 10 > 9, which
    // a text comparison would get backwards.
    if (a != b) return a > b;
  }
  return false;
}

QString runningVersion() {
  const QString set = QCoreApplication::applicationVersion();
  return set.isEmpty() ? QStringLiteral(BRUMELIN_APP_VERSION) : set;
}

std::optional<QUrl> updateServerFromEnvironment() {
  const QString text = qEnvironmentVariable("BRUMELIN_UPDATE_URL").trimmed();
  const QUrl url(text);
  if (text.isEmpty() || !url.isValid()) return std::nullopt;
  return url;
}

UpdateChecker::UpdateChecker(QUrl server, QString runningVersion, std::chrono::milliseconds limit,
                             QObject* parent)
    : QObject(parent),
      server_(std::move(server)),
      running_(std::move(runningVersion)),
      limit_(limit) {}

QUrl UpdateChecker::versionFileUrl() const { return underServer(server_, "brumelin/version.txt"); }

QUrl UpdateChecker::installerUrl(const QString& version) const {
  return underServer(server_, "brumelin/BrumelinSetup_" + version + ".exe");
}

QFuture<std::optional<QString>> UpdateChecker::check() {
  QNetworkReply* reply = network_.get(QNetworkRequest(versionFileUrl()));
  // A limit on the whole exchange, not only on silence.
  QTimer::singleShot(limit_, reply, &QNetworkReply::abort);
  // Shared with the handler, which runs after this function has returned and still needs the
  // promise.
  auto answer = std::make_shared<QPromise<std::optional<QString>>>();
  answer->start();
  connect(reply, &QNetworkReply::finished, this, [this, reply, answer] {
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const bool failed = reply->error() != QNetworkReply::NoError;
    // A reply aborted by the limit arrives here as an error, so its partial body is never read as
    // a version.
    answer->addResult(failed ? std::nullopt : offeredVersion(status, reply->readAll()));
    answer->finish();
  });
  return answer->future();
}

std::optional<QString> UpdateChecker::offeredVersion(int status, const QByteArray& body) const {
  if (status != 200) return std::nullopt;
  const QString offered = QString::fromUtf8(body).trimmed();
  if (offered.isEmpty() || offered == running_ || !isNewer(offered, running_)) return std::nullopt;
  return offered;
}

}  // namespace brumelin::app
