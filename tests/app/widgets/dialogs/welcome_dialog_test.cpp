/*
 * Checks that the welcome dialog opens its page in a separate window of fixed title and size, and
 * that without a page address it opens none. A local server stands in for the web site and records
 * the request, so the query parameters can be read.
 */
#include "widgets/dialogs/welcome_dialog.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QUrlQuery>

#include "loopback_http_server.h"

#ifdef BRUMELIN_HAVE_WEBENGINE
#include <QWebEngineView>
#endif

namespace brumelin::app {
namespace {

using namespace std::chrono_literals;
using testing::LoopbackHttpServer;

TEST(WelcomeDialogTest, OpensTheWelcomePageInItsOwnWindow) {
  // The test is skipped at run time, but the body also has to be compiled out, since it names web
  // engine types.
  if (!WelcomeDialog::isWebViewAvailable()) GTEST_SKIP() << "built without a web view engine";
#ifdef BRUMELIN_HAVE_WEBENGINE
  LoopbackHttpServer server;
  ASSERT_TRUE(server.isListening());
  server.respondWith({200, "<html><body>Welcome</body></html>"});
  WelcomeDialog dialog;
  QSignalSpy opened(&dialog, &WelcomeDialog::windowOpened);
  dialog.showOnStartup(server.baseUrl(), 0ms);
  // The wait counts only signals sent after it begins, so the window has to open from the event
  // loop and not within showOnStartup.
  ASSERT_TRUE(opened.wait(60000));
  QWidget* window = dialog.window();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->windowTitle(), "Welcome to Brumelin");
  EXPECT_EQ(window->size(), QSize(640, 440));
  EXPECT_FALSE(window->isMaximized());

  auto* view = window->findChild<QWebEngineView*>();
  ASSERT_NE(view, nullptr);
  QSignalSpy loaded(view, &QWebEngineView::loadFinished);
  ASSERT_TRUE(loaded.wait(60000));
  EXPECT_TRUE(loaded.first().first().toBool());
  ASSERT_FALSE(server.requests().isEmpty());
  // The server records a path with its query, which becomes a full address again before it is
  // taken apart.
  const QUrl requested = server.baseUrl().resolved(QUrl(server.requests().first()));
  EXPECT_EQ(requested.path(), "/welcome.html");
  const QUrlQuery query(requested);
  EXPECT_EQ(query.queryItemValue("src"), "desktop");
  EXPECT_FALSE(query.queryItemValue("v").isEmpty());
  EXPECT_FALSE(query.queryItemValue("k").isEmpty());
  window->close();
#endif
}

TEST(WelcomeDialogTest, NoPageAddressMeansNoWindow) {
  // Cleared so that a value set where the tests run cannot supply an address.
  qunsetenv("BRUMELIN_WELCOME_URL");
  WelcomeDialog dialog;
  dialog.showOnStartup();
  // Gives an opening that was merely queued the chance to happen before the check.
  QCoreApplication::processEvents();
  EXPECT_EQ(dialog.window(), nullptr);
}

}  // namespace
}  // namespace brumelin::app
