/*
 * Checks the update check from the request to the message box, against a local HTTP server that
 * gives prepared answers. The check returns a future that tells whether an offer was shown, and
 * the offer is looked up as a child of the view. Links the offer opens go to a catcher in place of
 * the system browser, so the tests can compare the address.
 */
#include "widgets/dialogs/update_dialog.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDesktopServices>
#include <QFutureWatcher>
#include <QMessageBox>
#include <QSignalSpy>
#include <QWidget>

#include "loopback_http_server.h"

namespace brumelin::app {
namespace {

using namespace std::chrono_literals;
using testing::LoopbackHttpServer;

// Takes the addresses the dialog asks the system to open.
class UrlCatcher : public QObject {
  Q_OBJECT

 public:
  QList<QUrl> opened;

 public slots:
  // The URL handler is registered with this slot's name as a string, so a rename has to be made in
  // SetUp too, where the compiler would not notice it missing.
  void open(const QUrl& url) { opened << url; }
};

// Waits up to two minutes for the check and gives its result, or false if it never ends. The spy
// is attached before the future is set, so that the finished signal cannot slip past it.
bool shown(QFuture<bool> future) {
  QFutureWatcher<bool> watcher;
  QSignalSpy finished(&watcher, &QFutureWatcherBase::finished);
  watcher.setFuture(future);
  if (!future.isFinished() && !finished.wait(120000)) return false;
  return future.result();
}

QAbstractButton* buttonNamed(QMessageBox* box, const QString& text) {
  for (QAbstractButton* button : box->buttons())
    if (button->text() == text) return button;
  return nullptr;
}

class UpdateDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.isListening());
    // The handler is registered for the whole process. TearDown removes it before the catcher is
    // destroyed, or later links would go to a dead object.
    QDesktopServices::setUrlHandler("http", &catcher_, "open");
  }
  void TearDown() override { QDesktopServices::unsetUrlHandler("http"); }

  LoopbackHttpServer server_;
  UrlCatcher catcher_;
  QWidget view_;
};

TEST_F(UpdateDialogTest, NewerVersionIsOfferedAndDownloadOpensTheInstaller) {
  // The answer ends in a line break, which must appear neither in the offer's text nor in the
  // installer's file name.
  server_.respondWith({200, "1.3.0\n"});
  ASSERT_TRUE(shown(checkForUpdates(&view_, server_.baseUrl(), "1.2.7")));
  auto* box = view_.findChild<QMessageBox*>();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->windowTitle(), "Update Available");
  EXPECT_EQ(box->text(), "A new version (1.3.0) is available.\nCurrent version: 1.2.7");
  ASSERT_NE(buttonNamed(box, "Later"), nullptr);
  QAbstractButton* download = buttonNamed(box, "Download");
  ASSERT_NE(download, nullptr);
  download->click();
  EXPECT_EQ(catcher_.opened,
            QList<QUrl>{server_.baseUrl().resolved(QUrl("brumelin/BrumelinSetup_1.3.0.exe"))});
  EXPECT_FALSE(box->isVisible());
}

TEST_F(UpdateDialogTest, LaterOnlyClosesTheOffer) {
  server_.respondWith({200, "2.0"});
  ASSERT_TRUE(shown(checkForUpdates(&view_, server_.baseUrl(), "1.9")));
  auto* box = view_.findChild<QMessageBox*>();
  ASSERT_NE(box, nullptr);
  buttonNamed(box, "Later")->click();
  EXPECT_FALSE(box->isVisible());
  EXPECT_TRUE(catcher_.opened.isEmpty());
}

TEST_F(UpdateDialogTest, FailuresShowNothing) {
  // The first answer is the current version with blanks around it, so there is nothing newer to
  // offer. The second has a higher number in its body, but its status is 404.
  const LoopbackHttpServer::Response answers[] = {
      {200, " 1.2.7 \n"}, {404, "9.9.9"}, {200, "9.9.9", true}};
  for (const auto& answer : answers) {
    server_.respondWith(answer);
    EXPECT_FALSE(shown(checkForUpdates(&view_, server_.baseUrl(), "1.2.7", 200ms)));
    // The view is shared by all the answers, so this also shows that none of the earlier ones left
    // a box behind.
    EXPECT_EQ(view_.findChild<QMessageBox*>(), nullptr);
  }
}

TEST_F(UpdateDialogTest, AClosedWindowGetsNoOffer) {
  server_.respondWith({200, "9.9.9", true});
  auto* view = new QWidget;
  QFuture<bool> check = checkForUpdates(view, server_.baseUrl(), "1.0", 200ms);
  // The view goes away while the check may still be waiting for its answer, so the check must not
  // touch it afterwards.
  delete view;
  QFutureWatcher<bool> watcher;
  QSignalSpy finished(&watcher, &QFutureWatcherBase::finished);
  watcher.setFuture(check);
  ASSERT_TRUE(check.isFinished() || finished.wait(120000));
  // A cancelled future has no result to read, so that is asked first. This is also why the test
  // waits by itself and does not use shown(), which reads the result at once.
  EXPECT_TRUE(check.isCanceled() || !check.result());
}

}  // namespace
}  // namespace brumelin::app

#include "update_dialog_test.moc"
