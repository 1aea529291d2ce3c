/*
 * Pins down three helpers of the welcome page: the address it is opened with, the navigation that
 * closes it, and the folder its web view keeps data in. The first two depend on their arguments
 * alone and are checked by value. The folder depends on environment variables, so that test
 * changes them for the whole process and puts them back at the end.
 */
#include "utils/welcome_page.h"

#include <gtest/gtest.h>

#include <QStandardPaths>
#include <QUrlQuery>

namespace brumelin::app {
namespace {

using namespace std::chrono_literals;

TEST(WelcomePageTest, AddressCarriesSourceVersionAndAFreshKey) {
  const QUrl page = welcomePageUrl(QUrl("https://welcome.example/app/"), "1.4.2", 1765700000123456);
  EXPECT_EQ(page.path(), "/app/welcome.html");
  const QUrlQuery query(page);
  EXPECT_EQ(query.queryItemValue("src"), "desktop");
  EXPECT_EQ(query.queryItemValue("v"), "1.4.2");
  // The key is the number passed in, written in base 36, so parsing it with that base must give it
  // back exactly.
  EXPECT_EQ(query.queryItemValue("k").toLongLong(nullptr, 36), 1765700000123456);
  EXPECT_NE(welcomePageUrl(QUrl("https://welcome.example"), "1.4.2", 1765700000123457), page);
}

TEST(WelcomePageTest, CloseAddressClosesOnlyAfterTheGracePeriod) {
  struct Case {
    const char* address;
    std::chrono::milliseconds since;
    bool closes;
  };
  // The same address closes at 3 s but not at 1 s, so the limit lies between them. A query or
  // fragment is ignored, but the path must match exactly: a trailing slash, a further segment or a
  // prefix keeps the page open.
  const Case cases[] = {
      {"https://welcome.example/__close__", 3s, true},
      {"https://welcome.example/__close__", 1s, false},
      {"https://welcome.example/__close__?bye=1", 3s, true},
      {"https://welcome.example/__close__#now", 3s, true},
      {"https://welcome.example/__close__/", 3s, false},
      {"https://welcome.example/__close__/more", 3s, false},
      {"https://welcome.example/welcome.html", 3s, false},
      {"https://welcome.example/x__close__", 3s, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(welcomeNavigationCloses(c.address, c.since), c.closes)
        << c.address << " after " << c.since.count() << " ms";
}

TEST(WelcomePageTest, DataFolderFollowsTheEnvironment) {
  struct Case {
    std::optional<QByteArray> local, roaming;
    QString expected;
  };
  const QString fallback = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                           "/webview_window_WebView2";
  // No value means the variable is unset, which differs from set but empty. An unset LOCALAPPDATA
  // hands over to APPDATA, whereas an empty one goes straight to the fallback even though APPDATA
  // holds /r.
  const Case cases[] = {
      {"/l", "/r", "/l/Brumelin/WebView2"},
      {std::nullopt, "/r", "/r/Brumelin/WebView2"},
      {"", "/r", fallback},
      {std::nullopt, std::nullopt, fallback},
  };
  // qgetenv gives an empty array for both unset and empty variables, so the two flags are needed
  // to restore an unset one as unset.
  const QByteArray savedLocal = qgetenv("LOCALAPPDATA"), savedRoaming = qgetenv("APPDATA");
  const bool hadLocal = qEnvironmentVariableIsSet("LOCALAPPDATA");
  const bool hadRoaming = qEnvironmentVariableIsSet("APPDATA");
  for (const Case& c : cases) {
    c.local ? qputenv("LOCALAPPDATA", *c.local) : qunsetenv("LOCALAPPDATA");
    c.roaming ? qputenv("APPDATA", *c.roaming) : qunsetenv("APPDATA");
    EXPECT_EQ(welcomeDataFolder(), c.expected);
  }
  hadLocal ? qputenv("LOCALAPPDATA", savedLocal) : qunsetenv("LOCALAPPDATA");
  hadRoaming ? qputenv("APPDATA", savedRoaming) : qunsetenv("APPDATA");
}

}  // namespace
}  // namespace brumelin::app
