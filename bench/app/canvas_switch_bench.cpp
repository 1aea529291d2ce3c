// Arrowing through a folder of copies of one large raw at a steady key rate,
// as a photographer culling a shoot does, in the real main window
// (offscreen): for each key, the time until the canvas shows that photo's
// picture (the picture at hand, or the developed photo); the time from the
// last key until the last photo's developed render is on the canvas; and how
// long the event loop was kept from running (how late a 10 ms timer fires).
//
// Each round runs the window as it is and, as the reference, the window
// with neither the pictures at hand nor the pause for held keys (every
// switch loads at once, the photo shows when developed), alternately.
//
//   canvas_switch_bench <raw> [copies=20] [rounds=3] [--keys-per-second N (10)]
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QKeyEvent>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "providers/edit_provider.h"
#include "providers/file_browser_provider.h"
#include "providers/image_provider.h"
#include "providers/processor_provider.h"
#include "providers/provider_container.h"
#include "providers/rating_provider.h"
#include "screens/home_screen.h"
#include "services/edited_thumbnail_renderer.h"
#include "services/editor_sync.h"
#include "services/resource_monitor_provider.h"
#include "services/sidecar_store.h"
#include "utils/safe_prefs.h"
#include "widgets/preview/image_canvas.h"
#include "widgets/preview/raw_image_viewer.h"

using namespace brumelin::app;

namespace {

struct Outcome {
  std::vector<double> pictureMs;  // per key; < 0: that photo never came on screen
  double lastDevelopedMs = -1;    // from the last key
  double worstGapMs = 0;          // the heartbeat's longest wait beyond its 10 ms
  double gap99Ms = 0;
};

double percentile(std::vector<double> values, double p) {
  if (values.empty()) return -1;
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1, size_t(p * double(values.size())))];
}

double median(std::vector<double> values) { return percentile(std::move(values), 0.5); }

template <class Condition>
bool runUntil(Condition condition, int timeoutMs) {
  QElapsedTimer waited;
  waited.start();
  while (!condition()) {
    if (waited.elapsed() > timeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
  }
  return true;
}

Outcome arrowThrough(const QString& folder, const QString& scratch, bool reference,
                     int keysPerSecond) {
  ProviderContainer container;
  container.overrideWith(processorProvider,
                         std::make_unique<ProcessorService>(
                             std::make_unique<IsolateProcessor>(QStringLiteral(BRUMELIN_LIBRARY))));
  const SettingsOpener settings = settingsAt(scratch + "/settings.json");
  container.overrideWith(fileBrowserProvider,
                         std::make_unique<FileBrowserNotifier>(
                             settings, hashesThrough(container.read(processorProvider))));
  container.overrideWith(ratingProvider, std::make_unique<RatingNotifier>(settings));
  container.overrideWith(resourceMonitorProvider,
                         std::make_unique<ResourceMonitor>(scratch + "/resources.json"));
  installSidecarStore(container);
  if (reference) {
    auto sync = std::make_unique<EditorSync>(
        EditorHolders{container.read(processorProvider), container.read(imageProvider),
                      container.read(editProvider), container.read(fileBrowserProvider)},
        &container.read(editedThumbnailRendererProvider));
    sync->setKeyRepeatPause(std::chrono::milliseconds(0));
    container.overrideWith(editorSyncProvider, std::move(sync));
  }
  Outcome outcome;
  {
    HomeScreen screen(container);
    screen.resize(1600, 1000);
    screen.show();
    FileBrowserNotifier& browser = container.read(fileBrowserProvider);
    ImageNotifier& image = container.read(imageProvider);
    browser.openDirectory(folder);
    runUntil([&] { return !browser.state().isScanning && !browser.state().files.isEmpty(); },
             60000);
    const QStringList files = browser.state().files;
    browser.selectFile(0);
    // The folder as a photographer finds it a moment after opening it: the
    // first photo developed, the thumbnails in.
    runUntil(
        [&] {
          return image.state().filePath == files[0] && !screen.isOpeningPhoto() &&
                 browser.state().thumbnailCache.size() == files.size();
        },
        120000);

    // Which photo each buffer on the canvas belongs to, and whether it is
    // the developed one.
    QHash<const char*, std::pair<QString, bool>> bufferPhoto;
    QObject::connect(&image, &StateHolder::changed, [&] {
      const ImageState& state = image.state();
      if (const std::optional<QByteArray> shown = state.displayBuffer();
          shown && state.photoOnScreen())
        bufferPhoto.insert(shown->constData(), {*state.photoOnScreen(), !state.standIn});
    });
    QElapsedTimer clock;
    clock.start();
    std::vector<double> keyAt;
    outcome.pictureMs.assign(size_t(files.size() - 1), -1);
    const RawImageViewer* viewer = screen.canvas().findChild<RawImageViewer*>();
    QObject::connect(viewer, &RawImageViewer::pictureShown, [&](const QByteArray& rgba) {
      const auto found = bufferPhoto.find(rgba.constData());
      if (found == bufferPhoto.end()) return;
      const qsizetype index = files.indexOf(found->first);
      const double now = double(clock.nsecsElapsed()) / 1e6;
      if (index >= 1 && outcome.pictureMs[size_t(index - 1)] < 0 && size_t(index) <= keyAt.size())
        outcome.pictureMs[size_t(index - 1)] = now - keyAt[size_t(index - 1)];
      if (index == files.size() - 1 && found->second && keyAt.size() == size_t(files.size() - 1))
        outcome.lastDevelopedMs = now - keyAt.back();
    });

    QElapsedTimer tick;
    std::vector<double> gaps;
    QTimer heartbeat;
    heartbeat.setInterval(10);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
      gaps.push_back(double(tick.nsecsElapsed()) / 1e6 - 10.0);
      tick.restart();
    });
    QTimer keys;
    keys.setInterval(1000 / keysPerSecond);
    QObject::connect(&keys, &QTimer::timeout, [&] {
      keyAt.push_back(double(clock.nsecsElapsed()) / 1e6);
      QKeyEvent press(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
      QApplication::sendEvent(&screen, &press);
      if (keyAt.size() == size_t(files.size() - 1)) keys.stop();
    });
    tick.start();
    heartbeat.start();
    keys.start();
    runUntil([&] { return outcome.lastDevelopedMs >= 0; }, 120000);
    heartbeat.stop();
    runUntil([&] { return !screen.isOpeningPhoto(); }, 60000);
    outcome.worstGapMs = percentile(gaps, 1.0);
    outcome.gap99Ms = percentile(gaps, 0.99);
  }
  container.dispose();
  return outcome;
}

void report(const char* name, const std::vector<Outcome>& runs) {
  std::vector<double> pictures, lastDeveloped, worstGaps, gaps99;
  int missed = 0, shown = 0;
  for (const Outcome& run : runs) {
    for (double ms : run.pictureMs) {
      if (ms < 0)
        ++missed;
      else {
        ++shown;
        pictures.push_back(ms);
      }
    }
    lastDeveloped.push_back(run.lastDevelopedMs);
    worstGaps.push_back(run.worstGapMs);
    gaps99.push_back(run.gap99Ms);
  }
  std::printf(
      "%-10s picture after its key: median %4.0f ms, 95th %4.0f ms, max %4.0f ms (%d shown, "
      "%d never)\n",
      name, median(pictures), percentile(pictures, 0.95), percentile(pictures, 1.0), shown, missed);
  std::printf(
      "%-10s last photo developed %5.0f ms after the last key (median of rounds; max %.0f)\n", name,
      median(lastDeveloped), percentile(lastDeveloped, 1.0));
  std::printf(
      "%-10s event loop held beyond its 10 ms timer: worst %3.0f ms (median of rounds; max "
      "%.0f), 99th %3.0f ms\n",
      name, median(worstGaps), percentile(worstGaps, 1.0), median(gaps99));
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QStandardPaths::setTestModeEnabled(true);
  QApplication app(argc, argv);
  QStringList arguments = app.arguments().mid(1);
  int keysPerSecond = 10;
  if (const qsizetype at = arguments.indexOf("--keys-per-second");
      at >= 0 && at + 1 < arguments.size()) {
    keysPerSecond = std::max(1, arguments[at + 1].toInt());
    arguments.remove(at, 2);
  }
  if (arguments.isEmpty() || !QFileInfo(arguments[0]).isFile()) {
    std::fprintf(stderr,
                 "usage: canvas_switch_bench <raw> [copies=20] [rounds=3] [--keys-per-second N]\n");
    return 2;
  }
  const int copies = arguments.size() > 1 ? std::max(2, arguments[1].toInt()) : 20;
  const int rounds = arguments.size() > 2 ? std::max(1, arguments[2].toInt()) : 3;
  QTemporaryDir scratch;
  const QString folder = scratch.filePath("shoot");
  QDir().mkpath(folder);
  const QString suffix = QFileInfo(arguments[0]).suffix();
  for (int i = 0; i < copies; ++i)
    QFile::copy(arguments[0],
                folder + QStringLiteral("/shot_%1.%2").arg(i, 2, 10, QChar('0')).arg(suffix));

  std::vector<Outcome> now, reference;
  for (int round = 0; round < rounds; ++round) {
    now.push_back(arrowThrough(folder, scratch.path(), false, keysPerSecond));
    reference.push_back(arrowThrough(folder, scratch.path(), true, keysPerSecond));
  }
  std::printf("%d copies of %s, %d keys a second, %d rounds, each round both windows in turn\n",
              copies, qPrintable(QFileInfo(arguments[0]).fileName()), keysPerSecond, rounds);
  report("window", now);
  report("reference", reference);
  return 0;
}
