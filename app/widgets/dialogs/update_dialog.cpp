/*
 * Asks an update server for a newer version and, when there is one, offers it in a message box
 * over the window. The short overload takes the server from the environment and passes on to the
 * full one, whose checker is a child of the window. The answer comes back through a continuation
 * that calls `showOffer`, and the future gives true only when the box was shown.
 */
#include "widgets/dialogs/update_dialog.h"

#include <QDesktopServices>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include "services/update_checker.h"

namespace brumelin::app {
namespace {

void showOffer(QWidget* view, const QString& offered, const QString& running,
               const QUrl& installer) {
  auto* box = new QMessageBox(QMessageBox::Information, QStringLiteral("Update Available"),
                              QStringLiteral("A new version (") + offered +
                                  QStringLiteral(") is available.\nCurrent version: ") + running,
                              QMessageBox::NoButton, view);
  // `open` returns at once, so the box has to delete itself when it closes.
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->addButton(QStringLiteral("Later"), QMessageBox::RejectRole);
  QPushButton* download = box->addButton(QStringLiteral("Download"), QMessageBox::AcceptRole);
  QObject::connect(box, &QMessageBox::buttonClicked, box,
                   [download, installer](QAbstractButton* clicked) {
                     if (clicked == download) QDesktopServices::openUrl(installer);
                   });
  box->open();
}

}  // namespace

QFuture<bool> checkForUpdates(QWidget* view, const QUrl& server, const QString& runningVersion,
                              std::chrono::milliseconds limit) {
  // The checker lives with the window: closing the window ends the check.
  auto* checker = new UpdateChecker(server, runningVersion, limit, view);
  QPointer<QWidget> window = view;
  // The answer arrives on this thread; a checker gone with its window
  // cancels the answer, and this step never runs.
  return checker->check().then([checker, window](std::optional<QString> offered) {
    // Deletion waits for the event loop, so the checker can still be read below; asking for it
    // first means the early return frees the checker too.
    checker->deleteLater();
    if (!offered || !window) return false;
    showOffer(window, *offered, checker->currentVersion(), checker->installerUrl(*offered));
    return true;
  });
}

void checkForUpdates(QWidget* view) {
  if (const std::optional<QUrl> server = updateServerFromEnvironment())
    checkForUpdates(view, *server, runningVersion());
}

}  // namespace brumelin::app
