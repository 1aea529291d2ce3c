// How a large folder fills in the file browser column: the time until its
// list shows, until the first screen of tiles has its thumbnails, until every
// thumbnail is in, and how long the event loop was kept from running
// meanwhile. The sample photos are copied round-robin into a scratch folder;
// with --sidecars each gets an XMP sidecar with settings and a rating, whose
// ratings the rating holder reads as the folder is listed (the time until
// they are all in is reported too). The folder is opened twice, as by two
// runs of the program: first with an empty thumbnail cache (the desktop's,
// made in the scratch folder), then with the entries the first run left.
//
//   browser_fill_bench <photo folder> [count=1000] [--sidecars]
#include <QApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "providers/file_browser_provider.h"
#include "providers/processor_provider.h"
#include "providers/provider_container.h"
#include "providers/rating_provider.h"
#include "services/sidecar_store.h"
#include "utils/safe_prefs.h"
#include "widgets/file_browser/browser_style.h"
#include "widgets/file_browser/file_browser_panel.h"

using namespace brumelin::app;

namespace {

QStringList samplesIn(const QString& folder) {
  QStringList samples;
  QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    // Only what a photographer's folder holds: no damaged or hostile files.
    if (path.contains("/bad/") || path.contains("/hostile/")) continue;
    if (FileBrowserNotifier::isAcceptedPhoto(path)) samples.append(path);
  }
  std::sort(samples.begin(), samples.end());
  return samples;
}

void fillFolder(const QString& folder, const QStringList& samples, int count) {
  for (int i = 0; i < count; ++i) {
    const QString& sample = samples[i % samples.size()];
    const QString name =
        QStringLiteral("shot_%1.%2").arg(i, 4, 10, QChar('0')).arg(QFileInfo(sample).suffix());
    QFile::copy(sample, folder + "/" + name);
  }
}

// A sidecar as a photographer's folder would hold after a session.
void addSidecars(const QString& folder) {
  const EditParams edited = EditParams{}.copyWith({.exposure = 0.4, .contrast = 12, .vibrance = 8});
  int index = 0;
  for (const QFileInfo& photo : QDir(folder).entryInfoList(QDir::Files))
    writeSidecar(photo.filePath(), {.params = edited, .rating = 1 + index++ % 10});
}

bool hasEntries(const FileBrowserState& state, int first) {
  if (state.files.isEmpty()) return false;
  for (int i = 0; i < std::min<int>(first, int(state.files.size())); ++i)
    if (!state.thumbnailCache.contains(state.files[i])) return false;
  return true;
}

double percentile(std::vector<qint64> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return double(values[std::min(values.size() - 1, size_t(p * double(values.size())))]);
}

struct FillTimes {
  double listedMs = -1, firstScreenMs = -1, allMs = -1, ratingsMs = -1;
  std::vector<qint64> gaps;
};

// One run of the program on the folder: its own holders, engine and panel.
FillTimes fillOnce(QApplication& app, const QString& folder, const QString& settings, int count) {
  ProviderContainer container;
  container.overrideWith(processorProvider,
                         std::make_unique<ProcessorService>(
                             std::make_unique<IsolateProcessor>(QStringLiteral(BRUMELIN_LIBRARY))));
  container.overrideWith(
      fileBrowserProvider,
      std::make_unique<FileBrowserNotifier>(settingsAt(settings),
                                            hashesThrough(container.read(processorProvider))));
  FileBrowserNotifier& browser = container.read(fileBrowserProvider);
  auto ratingHolder =
      std::make_unique<RatingNotifier>(settingsAt(settings), installSidecarStore(container));
  ratingHolder->followFolder(browser);
  RatingNotifier& ratings = *ratingHolder;
  container.overrideWith(ratingProvider, std::move(ratingHolder));
  constexpr int kPanelHeight = 900;
  const int firstScreen = kPanelHeight / browser_style::kRowHeight + 1;
  FillTimes times;
  {
    FileBrowserPanel panel(container);
    panel.resize(300, kPanelHeight);
    panel.show();
    QElapsedTimer clock, tick;
    QTimer heartbeat;  // how late the event loop answers a 10 ms timer
    heartbeat.setInterval(10);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] { times.gaps.push_back(tick.restart()); });
    QObject::connect(&browser, &StateHolder::changed, [&] {
      const FileBrowserState& state = browser.state();
      const double now = double(clock.nsecsElapsed()) / 1e6;
      if (times.listedMs < 0 && state.files.size() == count) times.listedMs = now;
      if (times.firstScreenMs < 0 && state.files.size() == count && hasEntries(state, firstScreen))
        times.firstScreenMs = now;
      if (times.allMs < 0 && state.files.size() == count && hasEntries(state, count)) {
        times.allMs = now;
        app.quit();
      }
    });
    QObject::connect(&ratings, &StateHolder::changed, [&] {
      if (times.ratingsMs < 0 && ratings.state().ratings.size() == count)
        times.ratingsMs = double(clock.nsecsElapsed()) / 1e6;
    });
    clock.start();
    tick.start();
    heartbeat.start();
    browser.openDirectory(folder);
    app.exec();
  }
  container.dispose();
  return times;
}

void report(const char* run, const FillTimes& times, int count, bool withSidecars) {
  const double fillSeconds = (times.allMs - times.listedMs) / 1000.0;
  std::printf("%s\n", run);
  std::printf("  list shown          %8.0f ms\n", times.listedMs);
  std::printf("  first screen filled %8.0f ms  (%.0f ms after the list)\n", times.firstScreenMs,
              times.firstScreenMs - times.listedMs);
  std::printf("  all filled          %8.0f ms  (%.1f thumbnails/s)\n", times.allMs,
              count / fillSeconds);
  if (withSidecars) std::printf("  sidecar ratings in  %8.0f ms\n", times.ratingsMs);
  std::printf("  event loop gaps     median %.0f ms, 99th %.0f ms, max %.0f ms (timer 10 ms)\n",
              percentile(times.gaps, 0.5), percentile(times.gaps, 0.99),
              percentile(times.gaps, 1.0));
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QStringList arguments = app.arguments().mid(1);
  const bool withSidecars = arguments.removeAll(QStringLiteral("--sidecars")) > 0;
  if (arguments.isEmpty()) {
    std::fprintf(stderr, "usage: browser_fill_bench <photo folder> [count=1000] [--sidecars]\n");
    return 2;
  }
  const int count = arguments.size() > 1 ? arguments[1].toInt() : 1000;
  const QStringList samples = samplesIn(arguments[0]);
  if (samples.isEmpty()) return 2;
  QTemporaryDir scratch;
  const QString folder = scratch.filePath("folder");
  QDir().mkpath(folder);
  fillFolder(folder, samples, count);
  if (withSidecars) addSidecars(folder);
  qputenv("XDG_CACHE_HOME", QFile::encodeName(scratch.filePath("cache")));

  const QString settings = scratch.filePath("settings.json");
  const FillTimes cold = fillOnce(app, folder, settings, count);
  const FillTimes warm = fillOnce(app, folder, settings, count);
  std::printf("photos %d (from %lld samples)%s, first screen %d tiles, %d pool threads\n", count,
              qlonglong(samples.size()), withSidecars ? " with sidecars" : "",
              900 / browser_style::kRowHeight + 1, EnginePool::defaultThreadCount());
  report("cold thumbnail cache", cold, count, withSidecars);
  report("warm thumbnail cache (the same folder opened again)", warm, count, withSidecars);
  return 0;
}
