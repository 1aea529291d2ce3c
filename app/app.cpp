#include "app.h"

#include <QApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QEvent>
#include <QIcon>
#include <QLocale>
#include <QTimer>

#include "screens/home_screen.h"
#include "services/sidecar_store.h"
#include "widgets/controls/status_message.h"
#include "widgets/dialogs/update_dialog.h"
#include "widgets/dialogs/welcome_dialog.h"
#include "widgets/theme/icons.h"
#include "widgets/theme/theme.h"

namespace brumelin::app {
namespace {

constexpr QSize kStartSize{1440, 900};

// Started with the program, for the start-up time report.
QElapsedTimer& sinceStart() {
  // Reads as elapsed time only after setIdentity() has called start() on it.
  static QElapsedTimer clock;
  return clock;
}

}  // namespace

void BrumelinApp::setIdentity() {
  sinceStart().start();
  QCoreApplication::setOrganizationName(QStringLiteral("Brumelin"));
  QCoreApplication::setApplicationName(QStringLiteral("Brumelin"));
  QCoreApplication::setApplicationVersion(QStringLiteral(BRUMELIN_APP_VERSION));
  // Ties the windows to the installed desktop entry (its icon and name in
  // the task bar, on Wayland above all).
  QGuiApplication::setDesktopFileName(QString::fromLatin1(desktopId));
}

bool BrumelinApp::displayAvailable(const QProcessEnvironment& environment) {
  // An empty value counts as unset: DISPLAY="" with the other two missing gives false.
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
    if (!environment.value(QString::fromLatin1(name)).isEmpty()) return true;
  return false;
}

QString BrumelinApp::noDisplayMessage() {
  return QStringLiteral(
      "brumelin_app: no display (DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM are unset); "
      "start it on a desktop, or headless with: xvfb-run -s \"-screen 0 1600x1000x24\" "
      "brumelin_app FOLDER");
}

BrumelinApp::BrumelinApp(QApplication& application, ProviderContainer& container)
    : container_(container), welcome_(new WelcomeDialog(this)) {
  theme::apply(application);
  // The installed icon theme's; none when run from the build tree.
  application.setWindowIcon(QIcon::fromTheme(QString::fromLatin1(desktopId)));
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  loadIconFont();
  // Before the window reads any holder: they keep settings and ratings in
  // the photos' sidecars.
  SidecarStore& sidecars = installSidecarStore(container_);
  window_ = std::make_unique<HomeScreen>(container_);
  window_->installEventFilter(this);
  // A sidecar that cannot be read or written is worth more than a glance.
  connect(&sidecars, &SidecarStore::problem, window_.get(),
          [window = window_.get()](const QString& text) {
            window->postMessage(text, StatusStyle::failure, 3 * StatusMessage::shortTime);
          });
}

// Defined here because the unique_ptr needs the complete HomeScreen to delete it, and the header
// only declares the class.
BrumelinApp::~BrumelinApp() = default;

void BrumelinApp::start(const QStringList& arguments) {
  window_->resize(kStartSize);
  window_->show();
  window_->openGivenPaths(arguments);
}

bool BrumelinApp::eventFilter(QObject* watched, QEvent* event) {
  if (watched != window_.get()) return QObject::eventFilter(watched, event);
  // The welcome window must not keep the program alive once the main window
  // has closed.
  if (event->type() == QEvent::Close) QTimer::singleShot(0, qApp, &QCoreApplication::quit);
  if (!firstFrameSeen_ && event->type() == QEvent::Paint) {
    // Set before queuing, so a second paint that comes before the timer fires cannot queue the
    // work again.
    firstFrameSeen_ = true;
    // Once this frame is on screen, not while it is being drawn.
    QTimer::singleShot(0, this, &BrumelinApp::afterFirstFrame);
  }
  // The base filter returns false, so the window still handles the events seen here.
  return QObject::eventFilter(watched, event);
}

void BrumelinApp::afterFirstFrame() {
  if (qEnvironmentVariableIsSet("BRUMELIN_REPORT_STARTUP"))
    qInfo().noquote() << QStringLiteral("first frame after %1 ms").arg(sinceStart().elapsed());
  checkForUpdates(window_.get());
  welcome_->showOnStartup();
}

}  // namespace brumelin::app
