// Starts brumelin: the main window on the folder or photo given, if any.

#include <QApplication>
#include <QProcessEnvironment>
#include <cstdio>

#include "app.h"
#include "providers/provider_container.h"
#include "widgets/common/welcome_dialog.h"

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
