// info, hash and dupes: reading photos without writing any.
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include "photo_facts.h"
#include "subcommands.h"
#include "utils/duplicate_search.h"
#include "utils/photo_files.h"
#include "utils/photo_pixel_size.h"
#include "utils/xmp_sidecar.h"

namespace brumelin::cli {
namespace {

using app::BrumelinException;

// The scale the application opens a photo with; the metadata does not depend on it.
constexpr int kViewingScale = 4;

// The pixel size is the file's own: the engine caps what it loads, and the
// size EXIF states is often the camera's, from before a resize.
// A photo that does not decode (a raw cut short in a copy) still tells what
// its EXIF says, with the reason it cannot be developed; without EXIF the
// reason is the file's failure.
PhotoFacts factsOf(EngineSession& engine, const QString& path) {
  app::NativeBridge& bridge = engine.bridge();
  refuseIf(unusablePhotoFile(path));
  PhotoFacts facts{path, {}, 0, 0, app::readSidecar(path).rating, std::nullopt};
  try {
    bridge.loadArw(engine.context(), path, kViewingScale);
    facts.metadata = bridge.getExif(engine.context());
  } catch (const BrumelinException& fault) {
    const std::optional<app::ImageMetadata> metadata = bridge.readFileExif(path);
    if (!metadata) throw;
    facts.metadata = *metadata;
    facts.problem = inToolsWords(fault.message());
  }
  const QSize size = app::photoPixelSize(path);
  facts.width = size.width();
  facts.height = size.height();
  return facts;
}

quint64 hashOrThrow(app::NativeBridge& bridge, const QString& path) {
  refuseIf(unusablePhotoFile(path));
  const std::optional<quint64> hash = bridge.computePHash(path);
  if (!hash) throw BrumelinException(QStringLiteral("cannot compute a perceptual hash"));
  return *hash;
}

QString hexHash(quint64 hash) { return QStringLiteral("%1").arg(hash, 16, 16, QLatin1Char('0')); }

}  // namespace

int runInfo(EngineSession& engine, const CommandLine& line, const Streams& streams) {
  BatchReport report(int(line.paths.size()), streams.out, streams.err, streams.errIsTerminal);
  bool separate = false;
  QJsonArray objects;
  for (int i = 0; i < line.paths.size(); ++i) {
    const QString& path = line.paths[i];
    report.starting(i, path);
    attempt(report, path, [&] {
      const PhotoFacts facts = factsOf(engine, path);
      if (line.json) {
        objects.append(factObject(facts));
        return;
      }
      if (separate) report.result(QString());
      report.result(path);
      for (const QString& item : factLines(facts)) report.result(item);
      separate = true;
    });
  }
  if (line.json) report.result(QString::fromUtf8(QJsonDocument(objects).toJson()).trimmed());
  return report.exitCode();
}

int runHash(EngineSession& engine, const CommandLine& line, const Streams& streams) {
  BatchReport report(int(line.paths.size()), streams.out, streams.err, streams.errIsTerminal);
  for (int i = 0; i < line.paths.size(); ++i) {
    const QString& path = line.paths[i];
    report.starting(i, path);
    attempt(report, path, [&] {
      report.result(hexHash(hashOrThrow(engine.bridge(), path)) + QStringLiteral("  ") + path);
    });
  }
  return report.exitCode();
}

int runDupes(EngineSession& engine, const CommandLine& line, const Streams& streams) {
  const QString folder = line.paths.front();
  if (!QFileInfo(folder).isDir()) {
    BatchReport(0, streams.out, streams.err, false).failed(folder, QStringLiteral("not a folder"));
    return kExitFileFailed;
  }
  const QStringList files = app::listPhotoFiles(folder);
  BatchReport report(int(files.size()), streams.out, streams.err, streams.errIsTerminal);
  // The search asks for each hash once; a file without one stays out of every group.
  app::DuplicateSearch search(
      files,
      [&](const QString& path) -> std::optional<quint64> {
        std::optional<quint64> hash;
        attempt(report, path, [&] { hash = hashOrThrow(engine.bridge(), path); });
        return hash;
      },
      line.dupesDistance);
  while (!search.atEnd()) {
    report.starting(search.nextIndex(), files[search.nextIndex()]);
    search.step();
  }
  bool separate = false;
  for (const app::DuplicateGroup& group : search.groups()) {
    if (separate) report.result(QString());
    for (const QString& path : group) report.result(path);
    separate = true;
  }
  return report.exitCode();
}

}  // namespace brumelin::cli
