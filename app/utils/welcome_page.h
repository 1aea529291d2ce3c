#pragma once
// What the welcome window shows and when it closes: the page address, the
// close address the page navigates to, and the web view's data folder. The
// page's base address comes from BRUMELIN_WELCOME_URL; without it there is no
// welcome window.

#include <QString>
#include <QUrl>
#include <chrono>
#include <optional>

namespace brumelin::app {

std::optional<QUrl> welcomeServerFromEnvironment();

// "<base>/welcome.html?src=desktop&v=<version>&k=<microseconds, base 36>":
// the last parameter differs at every start so that no cached copy shows.
QUrl welcomePageUrl(const QUrl& base, const QString& version, qint64 microsecondsSinceEpoch);

// Navigation requests this soon after the window opens are not examined.
inline constexpr std::chrono::milliseconds welcomeGracePeriod{2000};

// Ends with "/__close__", or has it followed by a query or a fragment.
bool isWelcomeCloseAddress(const QString& address);
bool welcomeNavigationCloses(const QString& address, std::chrono::milliseconds sinceCreated);

// "<LOCALAPPDATA or APPDATA>/Brumelin/WebView2"; with neither (or empty),
// "webview_window_WebView2" in the per-user generic data folder.
QString welcomeDataFolder();

}  // namespace brumelin::app
