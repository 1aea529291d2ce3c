/*
 * Builds the welcome page's address, recognises the navigation that asks for the window to close,
 * and picks the web view's data folder. The functions share no state, and only the environment
 * lookups depend on anything but their arguments.
 */
#include "utils/welcome_page.h"

#include <QStandardPaths>
#include <QUrlQuery>

namespace brumelin::app {

std::optional<QUrl> welcomeServerFromEnvironment() {
  const QString text = qEnvironmentVariable("BRUMELIN_WELCOME_URL").trimmed();
  const QUrl url(text);
  if (text.isEmpty() || !url.isValid()) return std::nullopt;
  return url;
}

QUrl welcomePageUrl(const QUrl& base, const QString& version, qint64 microsecondsSinceEpoch) {
  QUrl page = base;
  QString path = page.path();
  while (path.endsWith('/')) path.chop(1);
  // With the slashes cut, the paths "/a" and "/a//" both give "/a/welcome.html", and an empty path
  // gives "/welcome.html".
  page.setPath(path + QStringLiteral("/welcome.html"));
  QUrlQuery query;
  query.addQueryItem(QStringLiteral("src"), QStringLiteral("desktop"));
  query.addQueryItem(QStringLiteral("v"), version);
  // Base 36 keeps the text short: 1000000 becomes "lfls".
  query.addQueryItem(QStringLiteral("k"), QString::number(microsecondsSinceEpoch, 36));
  page.setQuery(query);
  return page;
}

bool isWelcomeCloseAddress(const QString& address) {
  static const QString close = QStringLiteral("/__close__");
  return address.endsWith(close) || address.contains(close + '?') || address.contains(close + '#');
}

bool welcomeNavigationCloses(const QString& address, std::chrono::milliseconds sinceCreated) {
  // The limit is inclusive: a close address at 1999 ms is ignored, at 2000 ms it closes.
  return sinceCreated >= welcomeGracePeriod && isWelcomeCloseAddress(address);
}

QString welcomeDataFolder() {
  QString root = qEnvironmentVariable("LOCALAPPDATA");
  // APPDATA is consulted only when LOCALAPPDATA is not set at all; one set to nothing goes
  // straight to the generic folder.
  if (!qEnvironmentVariableIsSet("LOCALAPPDATA")) root = qEnvironmentVariable("APPDATA");
  if (!root.isEmpty()) return root + QStringLiteral("/Brumelin/WebView2");
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
         QStringLiteral("/webview_window_WebView2");
}

}  // namespace brumelin::app
