/*
 * Pins down how versions are compared and which server answers lead to an offer. The fixture keeps
 * a local HTTP server; its check() sets the answer, asks through a new checker that takes 1.0.0 as
 * the current version, and returns the offered version or nothing. Requests pile up on the server
 * during a test, so their number shows whether a check asked just once.
 */
#include "services/update_checker.h"

#include "loopback_http_server.h"
#include "qt_test_support.h"

namespace brumelin::app {
namespace {

using namespace std::chrono_literals;
using testing::LoopbackHttpServer;
using testing::resultOf;

TEST(IsNewerTest, ComparesPartsOverTheShorterVersion) {
  struct Case {
    const char* candidate;
    const char* current;
    bool newer;
  };
  // Parts compare as numbers, so 10 beats 9, and only as far as both versions have them: 1.2.1 is
  // not newer than 1.2. A part that is no number gives no lead: 1.x does not beat 1.0.
  const Case cases[] = {
      {"1.2.10", "1.2.9", true},  {"1.2", "1.2.1", false}, {"1.2.1", "1.2", false},
      {"2.x", "1.9", true},       {"1.x", "1.0", false},   {"1.0.0", "1.0.0", false},
      {"0.9.9", "1.0.0", false},  {"1.10", "1.9.9", true}, {"", "1.0", false},
      {"1.0.1", "1.0.0.9", true}, {"v2", "1.0", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(isNewer(c.candidate, c.current), c.newer) << c.candidate << " against " << c.current;
}

class UpdateCheckerTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(server_.isListening()); }

  std::optional<QString> check(LoopbackHttpServer::Response response,
                               std::chrono::milliseconds limit = 5s) {
    server_.respondWith(std::move(response));
    UpdateChecker checker(server_.baseUrl(), "1.0.0", limit);
    return resultOf(checker.check());
  }

  LoopbackHttpServer server_;
};

TEST_F(UpdateCheckerTest, OffersANewerVersionFromTheVersionFile) {
  EXPECT_EQ(check({200, " 1.1.0\n"}), QString("1.1.0"));
  EXPECT_EQ(server_.requests(), QStringList{"/brumelin/version.txt"});
}

TEST_F(UpdateCheckerTest, OffersNothingUnlessAnswerIsANewerVersion) {
  // The 404 and 500 answers carry a version that would be newer, so it is their status that rules
  // them out.
  const LoopbackHttpServer::Response answers[] = {
      {200, "  1.0.0 \r\n"}, {200, "\n"}, {200, "0.9.12"}, {404, "2.0.0"}, {500, "2.0.0"},
  };
  for (const auto& answer : answers)
    EXPECT_EQ(check(answer), std::nullopt) << answer.body.constData();
  EXPECT_EQ(server_.requests().size(), 5);
}

TEST_F(UpdateCheckerTest, SilentServerEndsTheCheckAtTheLimitWithoutRetrying) {
  // The body names a newer version, so the empty result is the limit's doing.
  EXPECT_EQ(check({200, "9.0.0", true}, 200ms), std::nullopt);
  EXPECT_EQ(server_.requests().size(), 1);
}

TEST_F(UpdateCheckerTest, NoServerListeningOffersNothing) {
  UpdateChecker checker(QUrl("http://127.0.0.1:1/"), "1.0.0");
  EXPECT_EQ(resultOf(checker.check()), std::nullopt);
}

TEST(UpdateServerTest, AddressesStayInsideTheBaseFolder) {
  // The base has no closing slash; plain relative resolution would replace its last folder.
  UpdateChecker checker(QUrl("https://updates.example/downloads"), "1.0.0");
  EXPECT_EQ(checker.versionFileUrl(),
            QUrl("https://updates.example/downloads/brumelin/version.txt"));
  EXPECT_EQ(checker.installerUrl("1.2.0"),
            QUrl("https://updates.example/downloads/brumelin/BrumelinSetup_1.2.0.exe"));
}

}  // namespace
}  // namespace brumelin::app
