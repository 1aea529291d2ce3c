// Views on the real holders and the real engine: one container for the test,
// its engine on the library under test, its settings store and statistics
// file in a temporary folder (tests run in parallel), and sample photos
// copied into that folder.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "providers/edit_provider.h"
#include "providers/file_browser_provider.h"
#include "providers/fullscreen_provider.h"
#include "providers/histogram_provider.h"
#include "providers/image_provider.h"
#include "providers/paste_selection_provider.h"
#include "providers/processor_provider.h"
#include "providers/provider_container.h"
#include "providers/rating_provider.h"
#include "sample_photos.h"
#include "services/resource_monitor_provider.h"
#include "services/sidecar_store.h"
#include "temporary_data_home.h"

namespace brumelin::app::testing {

class WidgetFixture : public ::testing::Test, protected SampleShots {
 protected:
  // `library`: the engine the holders run on (a broken one for failure paths).
  explicit WidgetFixture(const QString& library = QStringLiteral(BRUMELIN_LIBRARY)) {
    container.overrideWith(processorProvider, std::make_unique<ProcessorService>(
                                                  std::make_unique<IsolateProcessor>(library)));
    container.overrideWith(
        fileBrowserProvider,
        std::make_unique<FileBrowserNotifier>(settingsAt(dir.filePath("settings.json")),
                                              hashesThrough(container.read(processorProvider))));
    container.overrideWith(ratingProvider, std::make_unique<RatingNotifier>(
                                               settingsAt(dir.filePath("settings.json"))));
    browser().followRatings(container.read(ratingProvider));  // as the container wires them
    container.overrideWith(fullscreenProvider, std::make_unique<FullscreenNotifier>(
                                                   settingsAt(dir.filePath("settings.json"))));
    container.overrideWith(pasteSelectionProvider, std::make_unique<PasteSelectionNotifier>(
                                                       settingsAt(dir.filePath("settings.json"))));
    container.overrideWith(resourceMonitorProvider,
                           std::make_unique<ResourceMonitor>(dir.filePath("resources.json")));
    // Tests open some samples in place; their edits must not land beside them.
    auto sidecars = std::make_unique<SidecarStore>();
    sidecars->leaveFolderAlone(kPhotos);
    installSidecarStore(container, std::move(sidecars));
  }

  ImageNotifier& image() { return container.read(imageProvider); }
  EditNotifier& edit() { return container.read(editProvider); }
  FileBrowserNotifier& browser() { return container.read(fileBrowserProvider); }
  HistogramNotifier& histogram() { return container.read(histogramProvider); }

  // Runs the event loop until the condition holds (guard: one minute).
  template <class Condition>
  static bool eventually(Condition condition, int timeoutMs = 60000) {
    return QTest::qWaitFor(condition, timeoutMs);
  }
  // Leaves the photos where they are when they are deleted: their folder is
  // made read-only. Root ignores that, and a non-empty folder standing at a
  // photo's path is no photo to delete, so for root the photos become such
  // folders. `makeFolderWritable` undoes the first part.
  static void makeFolderReadOnly(const QString& folder, const QStringList& photos) {
    if (geteuid() == 0) {
      for (const QString& photo : photos) {
        QFile::remove(photo);
        QDir().mkpath(photo + "/inside");
      }
    }
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  }
  static void makeFolderWritable(const QString& folder) {
    QFile::setPermissions(folder,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  }

  // Opens a photo in the editor the way the window does (its settings first).
  void openPhoto(const QString& path) {
    edit().loadSettingsForFile(path);
    image().loadImage(path);
    ASSERT_TRUE(eventually([&] {
      return image().state().hasOpenPhoto() && image().state().filePath == path &&
             image().state().status == ImageLoadingStatus::idle;
    }));
  }

  TemporaryDataHome dataHome;  // before the holders: deleted photos go to its trash
  ProviderContainer container;
};

}  // namespace brumelin::app::testing
