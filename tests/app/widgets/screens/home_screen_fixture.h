// A main window on the real holders (statistics and settings in the test's own
// folder), and helpers to give it a folder of sample photos.
#pragma once

#include <QKeyEvent>
#include <memory>

#include "providers/image_provider.h"
#include "screens/home_screen.h"
#include "services/edited_thumbnail_renderer.h"
#include "services/resource_monitor_provider.h"
#include "widgets/widget_fixture.h"

namespace brumelin::app::testing {

class HomeScreenFixture : public WidgetFixture {
 protected:
  static inline const QString kNikon = kPhotos + "/jpeg/nikon_coolpix_p6000_gps.jpg";
  static inline const QString kNikonHalf =
      kPhotos + "/jpeg/nikon_coolpix_p6000_gps_derived_half_q60.jpg";
  static inline const QString kSony = kPhotos + "/jpeg/sony_dsc-hx5v_gps.jpg";
  static inline const QString kOlympus = kPhotos + "/jpeg/olympus_e-p3_lens.jpg";

  explicit HomeScreenFixture(const QString& library = QStringLiteral(BRUMELIN_LIBRARY))
      : WidgetFixture(library) {
    screen = std::make_unique<HomeScreen>(container);
  }
  ~HomeScreenFixture() override {
    // Work the window started (loads, thumbnails) ends before the holders go.
    eventually([&] {
      return !screen->isOpeningPhoto() &&
             image().state().status != ImageLoadingStatus::processing &&
             !screen->previewRefreshPending() &&
             !container.read(editedThumbnailRendererProvider).isRenderingEditedThumbnails();
    });
    screen.reset();
    // Windows closed during the test (a full-screen view) are deleted later;
    // they go now, while the holders they read still exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  ResourceMonitor& monitor() { return container.read(resourceMonitorProvider); }

  // Copies the samples into the shots folder and opens it in the browser.
  void openFolderOf(const QStringList& samples) {
    int index = 0;
    for (const QString& sample : samples)
      copy(sample, QStringLiteral("%1_%2").arg(index++).arg(QFileInfo(sample).fileName()));
    QDir().mkpath(shots());
    browser().openDirectory(shots());
    ASSERT_TRUE(eventually([&] {
      return !browser().state().isScanning && browser().state().files.size() == samples.size();
    }));
  }

  // Waits until the window has opened the photo it selected.
  void waitForOpen(const QString& path) {
    ASSERT_TRUE(eventually([&] {
      const ImageState& state = image().state();
      return state.hasOpenPhoto() && state.filePath == path &&
             state.status == ImageLoadingStatus::idle && !screen->isOpeningPhoto() &&
             !screen->previewRefreshPending();
    }));
  }

  void selectAndOpen(int index) {
    browser().selectFile(index);
    waitForOpen(browser().state().files[index]);
  }

  void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, QWidget* target = nullptr) {
    QTest::keyClick(target ? target : screen.get(), Qt::Key(key), modifiers);
  }

  std::unique_ptr<HomeScreen> screen;
};

}  // namespace brumelin::app::testing
