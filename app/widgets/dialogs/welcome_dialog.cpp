/*
 * Opens the welcome page in a window of its own, a short while after the start. `showOnStartup`
 * starts a timer that calls `open`, which builds the page's address, has `makeWindow` put together
 * the window, view, profile and page, and then loads and shows it. `WelcomePage` sees the
 * navigation requests and closes the window when `welcomeNavigationCloses` says so. Without the
 * web engine at build time the same methods exist, but `showOnStartup` at most logs and `open`
 * does nothing.
 */
#include "widgets/dialogs/welcome_dialog.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QTimer>

#include "services/update_checker.h"
#include "utils/welcome_page.h"

#ifdef BRUMELIN_HAVE_WEBENGINE
#include <QElapsedTimer>
#include <QVBoxLayout>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>
#endif

namespace brumelin::app {

#ifdef BRUMELIN_HAVE_WEBENGINE
namespace {

class WelcomePage : public QWebEnginePage {
 public:
  WelcomePage(QWebEngineProfile* profile, QWidget* window, QObject* parent)
      : QWebEnginePage(profile, parent), window_(window) {
    // `welcomeNavigationCloses` is given the page's age along with the address, counted from here.
    created_.start();
  }

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override {
    const QString address = url.toString();
    qDebug().noquote() << QStringLiteral("WelcomeDialog url: ") + address;
    if (!welcomeNavigationCloses(address, std::chrono::milliseconds(created_.elapsed())))
      return true;
    // Closing only schedules the window's deletion, so the page still exists when this returns;
    // false then refuses the navigation itself.
    if (window_) window_->close();
    return false;
  }

 private:
  QPointer<QWidget> window_;
  QElapsedTimer created_;
};

QWidget* makeWindow(const QString& dataFolder) {
  auto* window = new QWidget(nullptr, Qt::Window);
  // The window has no parent, so closing it is what frees it, along with the view, page and
  // profile.
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->setWindowTitle(QStringLiteral("Welcome to Brumelin"));
  window->resize(640, 440);
  // Created before the profile so that it, and its page, go first.
  auto* view = new QWebEngineView(window);
  auto* profile = new QWebEngineProfile(QStringLiteral("Brumelin"), window);
  profile->setPersistentStoragePath(dataFolder);
  profile->setCachePath(dataFolder + QStringLiteral("/cache"));
  auto* page = new WelcomePage(profile, window, view);
  view->setPage(page);
  QObject::connect(page, &QWebEnginePage::loadingChanged, window,
                   [](const QWebEngineLoadingInfo& info) {
                     // A failed load is only logged; the window stays open.
                     if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus)
                       qDebug().noquote()
                           << QStringLiteral("WelcomeDialog launch failed: ") + info.errorString();
                   });
  auto* layout = new QVBoxLayout(window);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(view);
  return window;
}

}  // namespace
#endif

bool WelcomeDialog::isWebViewAvailable() {
#ifdef BRUMELIN_HAVE_WEBENGINE
  return true;
#else
  return false;
#endif
}

void WelcomeDialog::prepareEnvironment() {
#ifdef BRUMELIN_HAVE_WEBENGINE
  // A value already in the environment is kept, even as root.
  if (geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
#endif
}

void WelcomeDialog::showOnStartup() {
  if (const std::optional<QUrl> base = welcomeServerFromEnvironment()) showOnStartup(*base);
}

void WelcomeDialog::showOnStartup(const QUrl& base, std::chrono::milliseconds delay) {
  if (!isWebViewAvailable()) {
    qDebug() << "WelcomeDialog: no web view engine available";
    return;
  }
  // With `this` as the context, the timer does nothing if this object is gone before the delay
  // ends.
  QTimer::singleShot(delay, this, [this, base] { open(base); });
}

void WelcomeDialog::open(const QUrl& base) {
#ifdef BRUMELIN_HAVE_WEBENGINE
  // A standard exception ends in the log here, so a failed welcome window does not reach the event
  // loop.
  try {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const QUrl page = welcomePageUrl(
        base, runningVersion(), std::chrono::duration_cast<std::chrono::microseconds>(now).count());
    const QString dataFolder = welcomeDataFolder();
    QDir().mkpath(dataFolder);  // a missing folder only costs the page its storage
    window_ = makeWindow(dataFolder);
    // `makeWindow` returns a plain widget, so the view is looked up among its children.
    window_->findChild<QWebEngineView*>()->load(page);
    window_->show();
    emit windowOpened();
  } catch (const std::exception& error) {
    qDebug().noquote() << QStringLiteral("WelcomeDialog failed: ") +
                              QString::fromUtf8(error.what());
  }
#else
  Q_UNUSED(base);
#endif
}

}  // namespace brumelin::app
