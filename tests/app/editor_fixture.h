// The editor's holders on the real engine, over a temporary folder of copied
// sample photos, with the settings store kept in that folder.
#pragma once

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "providers/edit_provider.h"
#include "providers/file_browser_provider.h"
#include "providers/image_provider.h"
#include "providers/processor_provider.h"
#include "qt_test_support.h"
#include "sample_photos.h"
#include "services/editor_holders.h"

namespace brumelin::app::testing {

class EditorFixture : public ::testing::Test, protected SampleShots {
 protected:
  void SetUp() override { ASSERT_TRUE(dir.isValid()); }

  void openShots() {
    browser.openDirectory(dir.filePath("shots"));
    ASSERT_TRUE(
        waitUntil(&browser, &StateHolder::changed, [&] { return !browser.state().isScanning; }));
  }
  // What the main window does when a file is chosen, without the live sync.
  void openInEditor(const QString& path) {
    edit.loadSettingsForFile(path);
    ASSERT_TRUE(waitFor(image.loadImage(path)));
    ASSERT_EQ(image.state().status, ImageLoadingStatus::idle);
  }
  EditorHolders holders() { return {engine, image, edit, browser}; }

  static double meanGrey(const QImage& picture) {
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    double sum = 0;
    for (int y = 0; y < grey.height(); ++y)
      for (int x = 0; x < grey.width(); ++x) sum += grey.constScanLine(y)[x];
    return sum / (double(grey.width()) * grey.height());
  }

  ProcessorService engine{std::make_unique<IsolateProcessor>(QStringLiteral(BRUMELIN_LIBRARY))};
  ImageNotifier image{engine};
  EditNotifier edit;
  FileBrowserNotifier browser{settingsAt(dir.filePath("settings.json")), hashesThrough(engine)};
};

}  // namespace brumelin::app::testing
