#pragma once
// The welcome window: at every start, a small separate window showing the
// welcome page in an embedded web view; the page closes it by navigating to
// its close address. Needs a web view engine at build time and a page address
// (BRUMELIN_WELCOME_URL) at run time; without either it does nothing.

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QWidget>
#include <chrono>

namespace brumelin::app {

class WelcomeDialog : public QObject {
  Q_OBJECT

 public:
  static constexpr std::chrono::milliseconds startDelay{600};

  static bool isWebViewAvailable();
  // Call before the application object exists: the web view's helper
  // processes refuse to start as root without this.
  static void prepareEnvironment();

  using QObject::QObject;

  // After the start delay, opens the window on the configured page.
  void showOnStartup();
  void showOnStartup(const QUrl& base, std::chrono::milliseconds delay = startDelay);

  // The open window, if any (it deletes itself on close).
  QWidget* window() const { return window_; }

 signals:
  void windowOpened();

 private:
  void open(const QUrl& base);

  QPointer<QWidget> window_;
};

}  // namespace brumelin::app
