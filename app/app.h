#pragma once
// The application root: who the program is (names and version, needed before
// any holder opens the settings store), its dark look, and the main window,
// started on the folder or photo given on the command line. After the
// window's first frame it runs the update check and opens the welcome window.

#include <QObject>
#include <QProcessEnvironment>
#include <QStringList>
#include <memory>

class QApplication;

namespace brumelin::app {

class HomeScreen;
class ProviderContainer;
class WelcomeDialog;

class BrumelinApp : public QObject {
  Q_OBJECT

 public:
  // The desktop entry's name (without ".desktop"), the icon's and the
  // AppStream component's.
  static constexpr const char* desktopId = "app.brumelin.Brumelin";

  // Before the application object and before any holder is read.
  static void setIdentity();
  // Qt aborts without a display; this lets the program say so instead.
  static bool displayAvailable(const QProcessEnvironment& environment);
  static QString noDisplayMessage();

  BrumelinApp(QApplication& application, ProviderContainer& container);
  ~BrumelinApp() override;

  // Shows the window on the paths given (`HomeScreen::openGivenPaths`).
  // Without one the browser reopens the last folder by itself.
  void start(const QStringList& arguments);
  HomeScreen& window() { return *window_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void afterFirstFrame();

  ProviderContainer& container_;
  std::unique_ptr<HomeScreen> window_;
  WelcomeDialog* welcome_;
  bool firstFrameSeen_ = false;
};

}  // namespace brumelin::app
