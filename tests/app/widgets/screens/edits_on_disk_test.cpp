// The program killed, or told to end, moments after an edit: the edit is on
// disk. The parent tests run this very binary again as the child that makes
// the edit, then end it from outside.
#include <unistd.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <csignal>
#include <cstdio>

#include "services/termination_signals.h"
#include "utils/xmp_sidecar.h"
#include "widgets/screens/home_screen_fixture.h"

namespace brumelin::app {
namespace {

using testing::HomeScreenFixture;

const char* const kChildRole = "BRUMELIN_EDITING_CHILD";
const char* const kChildPhoto = "BRUMELIN_EDITING_CHILD_PHOTO";
constexpr double kEditedExposure = 1.25;

// The child: opens the photo in a real window, edits it, says so on its
// output and waits to be ended.
TEST_F(HomeScreenFixture, EditingChild) {
  const QString role = qEnvironmentVariable(kChildRole);
  if (role.isEmpty()) GTEST_SKIP() << "the child of the tests below";
  TerminationSignals endRequests;
  const QString photo = qEnvironmentVariable(kChildPhoto);
  screen->openGivenFile(photo);
  waitForOpen(photo);
  edit().updateExposure(kEditedExposure);
  std::fputs("edited\n", stdout);
  std::fflush(stdout);
  // As the program does: a signal closes the window, then the holders go.
  bool ended = false;
  QObject::connect(&endRequests, &TerminationSignals::received, screen.get(), [&] {
    screen->close();
    ended = true;
  });
  ASSERT_TRUE(eventually([&] { return ended; }, 120000));
  screen.reset();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  container.dispose();
  // The program's end, with nothing of the test framework's after it.
  std::fflush(nullptr);
  ::_exit(0);
}

class EditsOnDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    photo = testing::copySample(testing::samplePhoto("jpeg/sony_dsc-hx5v_gps.jpg"),
                                dir.filePath("shots/edited.jpg"));
  }

  // Starts the child and waits until it has made its edit.
  void startEditingChild(const QString& role) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(kChildRole, role);
    environment.insert(kChildPhoto, photo);
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=HomeScreenFixture.EditingChild"});
    ASSERT_TRUE(child.waitForStarted());
    // The test framework's own lines come first.
    bool edited = false;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          while (child.canReadLine()) edited = edited || child.readLine().trimmed() == "edited";
          return edited || child.state() == QProcess::NotRunning;
        },
        120000));
    ASSERT_TRUE(edited) << "the child did not get to its edit";
  }

  double exposureOnDisk() const { return readSidecar(photo).params.exposure; }

  QTemporaryDir dir;
  QString photo;
  QProcess child;
};

TEST_F(EditsOnDisk, AKillTwoSecondsAfterAnEditLosesNothing) {
  startEditingChild(QStringLiteral("kill"));
  QTest::qWait(2000);
  child.kill();  // SIGKILL: nothing runs in the child after this
  ASSERT_TRUE(child.waitForFinished(30000));
  EXPECT_EQ(exposureOnDisk(), kEditedExposure);
}

TEST_F(EditsOnDisk, EndSignalsQuitAsClosingTheWindowDoes) {
  for (const int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signalNumber);
    ASSERT_TRUE(QFile::remove(sidecarPathFor(photo)) || !QFile::exists(sidecarPathFor(photo)));
    startEditingChild(QStringLiteral("signal"));
    // At once: before the edit's own save would have come.
    ::kill(pid_t(child.processId()), signalNumber);
    ASSERT_TRUE(child.waitForFinished(60000));
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0);
    EXPECT_EQ(exposureOnDisk(), kEditedExposure);
  }
}

// The program itself ends normally on SIGTERM, however far it has come.
TEST_F(EditsOnDisk, TheProgramEndsNormallyOnSigterm) {
  QProcess program;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("QT_QPA_PLATFORM", "offscreen");
  environment.insert("BRUMELIN_REPORT_STARTUP", "1");
  environment.insert("HOME", dir.filePath("home"));
  environment.insert("XDG_CONFIG_HOME", dir.filePath("home/.config"));
  environment.insert("XDG_DATA_HOME", dir.filePath("home/.local/share"));
  environment.insert("XDG_CACHE_HOME", dir.filePath("home/.cache"));
  program.setProcessEnvironment(environment);
  program.setProcessChannelMode(QProcess::MergedChannels);
  program.start(QStringLiteral(BRUMELIN_APP_BINARY), {photo});
  ASSERT_TRUE(program.waitForStarted());
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return program.readAll().contains("first frame") || program.state() == QProcess::NotRunning;
      },
      60000));
  program.terminate();  // SIGTERM
  ASSERT_TRUE(program.waitForFinished(60000));
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0);
}

}  // namespace
}  // namespace brumelin::app
