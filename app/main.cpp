// Starts brumelin: the main window on the folder or photo given, if any.

#include <QApplication>
#include <QProcessEnvironment>
#include <cstdio>
#include <optional>
#include <string_view>

#include "app.h"
#include "providers/provider_container.h"
#include "screens/home_screen.h"
#include "services/termination_signals.h"
#include "widgets/dialogs/welcome_dialog.h"

namespace {

constexpr const char* kUsage =
    "Usage: brumelin_app [FOLDER | PHOTO...]\n"
    "A viewer and editor for camera raw photos.\n"
    "\n"
    "  FOLDER        open the folder in the browser\n"
    "  PHOTO...      open the first photo's folder with that photo selected\n"
    "  -h, --help    show this help and exit\n"
    "  -v, --version show the version and exit\n"
    "\n"
    "Without a path the browser reopens the last folder.\n";

// Answered before anything needs a display, so that they work in a terminal
// without one (and in a package's checks).
std::optional<int> answerWithoutWindow(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--") break;
    if (argument == "-v" || argument == "--version") {
      std::printf("brumelin_app %s\n", BRUMELIN_APP_VERSION);
      return 0;
    }
    if (argument == "-h" || argument == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    }
  }
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace brumelin::app;
  if (const std::optional<int> answered = answerWithoutWindow(argc, argv)) return *answered;
  if (!BrumelinApp::displayAvailable(QProcessEnvironment::systemEnvironment())) {
    std::fprintf(stderr, "%s\n", qPrintable(BrumelinApp::noDisplayMessage()));
    return 2;
  }
  BrumelinApp::setIdentity();
  WelcomeDialog::prepareEnvironment();
  QApplication application(argc, argv);
  ProviderContainer container;
  int exitCode = 0;
  {
    BrumelinApp root(application, container);
    // A signal to end quits as closing the window does.
    TerminationSignals endRequests;
    QObject::connect(&endRequests, &TerminationSignals::received, &root.window(),
                     [&root] { root.window().close(); });
    root.start(application.arguments().mid(1));
    exitCode = application.exec();
  }
  // The window has gone, and so do windows closed but not yet deleted (a
  // full-screen view left at the end), which read the holders; the holders
  // follow, and the engine finishes its job in progress and shuts down before
  // the process ends.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  container.dispose();
  return exitCode;
}
