// develop: the export runner's road for each file (load at export scale,
// settings, output path, export), starting from the photo's sidecar settings
// (or the defaults, or the automatic ones) with the command line's on top.
// With several jobs each worker thread has its own engine context; the
// printing thread reports the files in batch order, so that the messages,
// the files written and the exit status do not depend on the job count.

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <cstdint>
#include <memory>
#include <system_error>
#include <thread>

#include "batch_queue.h"
#include "file_problems.h"
#include "subcommands.h"
#include "utils/auto_curve.h"
#include "utils/output_path.h"
#include "utils/xmp_sidecar.h"

namespace brumelin::cli {
namespace {

using app::BrumelinException;

constexpr int kExportScale = 1;

struct PlannedFile {
  QString source;
  QString target;
  QString wanted;  // the name before an earlier file of the batch took it
};

// A sidecar that cannot be read fails the photo: developing it unedited
// would pass for what the application shows.
app::EditParams startingSettings(app::NativeBridge& bridge, EngineContext* context,
                                 const DevelopOptions& options, const QString& source) {
  if (options.autoEnhance) return app::withAutoLiftCurve(bridge.autoEnhance(context));
  if (!options.useSidecar) return app::EditParams::defaults();
  const app::SidecarContents sidecar = app::readSidecar(source);
  if (sidecar.condition == app::SidecarCondition::damaged)
    throw BrumelinException(QStringLiteral("cannot read its sidecar (%1); --no-sidecar ignores it")
                                .arg(sidecar.problem));
  return sidecar.params;
}

// The output is newer than everything it was made from that lies on disk.
// Settings given on the command line are not compared: a run with other
// ones means to redo the batch, and says so by leaving this option out.
bool upToDate(const PlannedFile& file) {
  const QFileInfo target(file.target);
  if (!target.isFile()) return false;
  const QDateTime written = target.lastModified();
  const QFileInfo sidecar(app::sidecarPathFor(file.source));
  return QFileInfo(file.source).lastModified() < written &&
         (!sidecar.exists() || sidecar.lastModified() < written);
}

QString developOne(EngineSession& engine, const DevelopOptions& options, const PlannedFile& file) {
  app::NativeBridge& bridge = engine.bridge();
  refuseIf(unusablePhotoFile(file.source));
  refuseIf(app::replacesSource(file.source, file.target));
  if (options.skipExisting && upToDate(file))
    return QStringLiteral("%1 (skipped: newer than its photo and sidecar)").arg(file.target);
  const bool full = options.exportConfig.needsFullResolution();
  // The automatic suggestion is the one the editing size gives, as the
  // application's is; every other start needs no picture.
  if (!full || options.autoEnhance) bridge.loadArw(engine.context(), file.source, kExportScale);
  const app::EditParams base = startingSettings(bridge, engine.context(), options, file.source);
  if (full) bridge.loadFullResolution(engine.context(), file.source);
  bridge.applyParams(engine.context(), options.settingsOver(base));
  refuseIf(app::makeOutputFolder(file.target));
  bridge.exportImage(engine.context(), file.target, options.exportConfig);
  return file.target;
}

// One date for the whole batch: a run across midnight names its files alike.
// Every name is settled here, before any job starts, so that which file gets
// a numbered one does not depend on the number of jobs.
std::vector<PlannedFile> plan(const CommandLine& line) {
  const QDate today = QDate::currentDate();
  QStringList wanted;
  for (int i = 0; i < line.paths.size(); ++i)
    wanted.append(app::buildOutputPath(line.develop.exportConfig, line.paths[i], i, today));
  const QStringList targets = app::uniqueOutputPaths(wanted);
  std::vector<PlannedFile> files;
  for (int i = 0; i < line.paths.size(); ++i)
    files.push_back({line.paths[i], targets[i], wanted[i]});
  return files;
}

// The written path, and why it is not the one the template gives.
QString resultLine(const PlannedFile& file, const QString& written) {
  if (file.target == file.wanted) return written;
  return QStringLiteral("%1 (%2 is written by an earlier file of this batch)")
      .arg(written, file.wanted);
}

// Where a path leads, so that two spellings of one file count as one; a file
// not yet written is placed in its folder as that folder resolves.
QString placeOf(const QString& path) {
  const QFileInfo info(path);
  if (info.exists()) return info.canonicalFilePath();
  const QString folder = info.absoluteDir().canonicalPath();
  return folder.isEmpty() ? QDir::cleanPath(info.absoluteFilePath())
                          : folder + '/' + info.fileName();
}

// Files that meet at one place (one writes what another reads or writes:
// two sources named alike, or a source that is an earlier file's output) run
// one after the other in batch order, as with one job. Waiting for the last
// earlier file at each place is enough: that one waited for the others.
std::vector<std::vector<int>> waitsForEarlier(const std::vector<PlannedFile>& files) {
  QHash<QString, int> lastAt;
  std::vector<std::vector<int>> waitsFor(files.size());
  for (int i = 0; i < int(files.size()); ++i) {
    for (const QString& place : {placeOf(files[i].source), placeOf(files[i].target)}) {
      const auto earlier = lastAt.constFind(place);
      if (earlier != lastAt.cend() && *earlier != i) waitsFor[i].push_back(*earlier);
      lastAt[place] = i;
    }
  }
  return waitsFor;
}

void developTaken(EngineSession& engine, const DevelopOptions& options,
                  const std::vector<PlannedFile>& files, BatchQueue& queue) {
  while (const std::optional<int> index = queue.take()) {
    FileOutcome outcome;
    outcome.failure = failureOf([&] {
      outcome.result = resultLine(files[*index], developOne(engine, options, files[*index]));
    });
    queue.finish(*index, std::move(outcome));
  }
}

// Every engine starts before any file, so that one that cannot start fails
// the command as a whole, as the first one does.
std::vector<std::unique_ptr<EngineSession>> moreEngines(int count) {
  std::vector<std::unique_ptr<EngineSession>> engines;
  for (int i = 0; i < count; ++i) engines.push_back(std::make_unique<EngineSession>());
  return engines;
}

// A system that refuses more threads gets fewer workers, never none.
void startWorkers(std::vector<std::jthread>& workers, const std::vector<EngineSession*>& engines,
                  const DevelopOptions& options, const std::vector<PlannedFile>& files,
                  BatchQueue& queue) {
  for (EngineSession* engine : engines) {
    try {
      workers.emplace_back(
          [engine, &options, &files, &queue] { developTaken(*engine, options, files, queue); });
    } catch (const std::system_error&) {
      if (workers.empty()) throw;
      return;
    }
  }
}

// The memory the system can give without swapping; everything when it cannot say.
std::uint64_t availableMemory() {
  QFile meminfo(QStringLiteral("/proc/meminfo"));
  if (!meminfo.open(QIODevice::ReadOnly)) return UINT64_MAX;
  for (const QByteArray& line : meminfo.readAll().split('\n'))
    if (line.startsWith("MemAvailable:"))
      return line.mid(13).trimmed().split(' ').first().toULongLong() * 1024;
  return UINT64_MAX;
}

// Unless told, a batch at full resolution runs no more jobs than memory holds.
int jobsFor(const DevelopOptions& options) {
  if (options.jobsGiven || !options.exportConfig.needsFullResolution()) return options.jobs;
  return jobsWithinMemory(options.jobs, availableMemory());
}

}  // namespace

int runDevelop(EngineSession& engine, const CommandLine& line, const Streams& streams) {
  const std::vector<PlannedFile> files = plan(line);
  BatchQueue queue(waitsForEarlier(files));
  const int workerCount = std::clamp(jobsFor(line.develop), 1, int(files.size()));
  const std::vector<std::unique_ptr<EngineSession>> extra = moreEngines(workerCount - 1);
  std::vector<EngineSession*> engines = {&engine};
  for (const auto& session : extra) engines.push_back(session.get());

  BatchReport report(int(files.size()), streams.out, streams.err, streams.errIsTerminal);
  std::vector<std::jthread> workers;
  startWorkers(workers, engines, line.develop, files, queue);
  for (int i = 0; i < int(files.size()); ++i) {
    report.starting(i, files[i].source);
    const FileOutcome outcome = queue.outcome(i);
    if (outcome.failure)
      report.failed(files[i].source, *outcome.failure);
    else
      report.result(*outcome.result);
  }
  return report.exitCode();
}

}  // namespace brumelin::cli
