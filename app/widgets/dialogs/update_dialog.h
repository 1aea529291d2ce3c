#pragma once
// Offers a newer version found by the update check: "Later" closes the
// dialog, "Download" also opens the installer's address in the browser.

#include <QFuture>
#include <QUrl>
#include <QWidget>
#include <chrono>

namespace brumelin::app {

// Runs once after the main window's first frame: asks the configured server
// (nothing when none is configured) and offers the update over `view`, but
// only if `view` still exists by then. Never shows an error.
void checkForUpdates(QWidget* view);

// The same against a given server; completes with whether the offer was shown.
QFuture<bool> checkForUpdates(QWidget* view, const QUrl& server, const QString& runningVersion,
                              std::chrono::milliseconds limit = std::chrono::seconds(5));

}  // namespace brumelin::app
