// develop: the export runner's road for each file (load at export scale,
// settings, output path, export), with the settings from the command line.

#include "subcommands.h"
#include "utils/auto_curve.h"
#include "utils/output_path.h"

namespace brumelin::cli {
namespace {

using app::BrumelinException;

constexpr int kExportScale = 1;

void refuseIf(const std::optional<QString>& reason) {
  if (reason) throw BrumelinException(*reason);
}

QString developOne(EngineSession& engine, const DevelopOptions& options, const QString& source,
                   int index) {
  app::NativeBridge& bridge = engine.bridge();
  const QString target = app::buildOutputPath(options.exportConfig, source, index);
  refuseIf(app::replacesSource(source, target));
  bridge.loadArw(engine.context(), source, kExportScale);
  const app::EditParams base = options.autoEnhance
                                   ? app::withAutoLiftCurve(bridge.autoEnhance(engine.context()))
                                   : app::EditParams::defaults();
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
