// Starts brumelin: the main window on the folder or photo given, if any.

#include <QApplication>
#include <QProcessEnvironment>
#include <cstdio>

#include "app.h"
#include "providers/provider_container.h"
#include "screens/home_screen.h"
#include "services/termination_signals.h"
#include "widgets/dialogs/welcome_dialog.h"

int main(int argc, char** argv) {
  using namespace brumelin::app;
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
