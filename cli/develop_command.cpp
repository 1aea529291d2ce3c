// develop: the export runner's road for each file (load at export scale,
// settings, output path, export), starting from the photo's sidecar settings
// (or the defaults, or the automatic ones) with the command line's on top.

#include "subcommands.h"
#include "utils/auto_curve.h"
#include "utils/output_path.h"
#include "utils/xmp_sidecar.h"

namespace brumelin::cli {
namespace {

using app::BrumelinException;

constexpr int kExportScale = 1;

void refuseIf(const std::optional<QString>& reason) {
  if (reason) throw BrumelinException(*reason);
}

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

QString developOne(EngineSession& engine, const DevelopOptions& options, const QString& source,
                   int index) {
  app::NativeBridge& bridge = engine.bridge();
  const QString target = app::buildOutputPath(options.exportConfig, source, index);
  refuseIf(app::replacesSource(source, target));
  bridge.loadArw(engine.context(), source, kExportScale);
  const app::EditParams base = startingSettings(bridge, engine.context(), options, source);
  bridge.applyParams(engine.context(), options.settingsOver(base));
  refuseIf(app::makeOutputFolder(target));
  bridge.exportImage(engine.context(), target, options.exportConfig);
  return target;
}

}  // namespace

int runDevelop(EngineSession& engine, const CommandLine& line, const Streams& streams) {
  BatchReport report(int(line.paths.size()), streams.out, streams.err, streams.errIsTerminal);
  for (int i = 0; i < line.paths.size(); ++i) {
    const QString& source = line.paths[i];
    report.starting(i, source);
    attempt(report, source, [&] { report.result(developOne(engine, line.develop, source, i)); });
  }
  return report.exitCode();
}

}  // namespace brumelin::cli
