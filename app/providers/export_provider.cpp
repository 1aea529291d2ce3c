/*
 * Exports the open photo or a list of photos through the engine and publishes progress and the
 * outcome. Both routes publish a cleared start state and pass through writeOne, which checks the
 * output path before it asks the engine for a render with the file's own settings. A batch keeps
 * its position, output names and failures in one shared BatchRun; each finished file starts the
 * next, so its files go through one at a time. The end of a batch publishes the outcome first and
 * then has the open photo rendered again.
 */
#include "providers/export_provider.h"

#include <QPromise>
#include <stdexcept>

#include "providers/edit_provider.h"
#include "providers/image_provider.h"
#include "providers/processor_provider.h"
#include "utils/future_chain.h"
#include "utils/output_path.h"

namespace brumelin::app {
namespace {

// The editing size renders from the photo loaded at scale 1, capped as the
// editor's photo is; the other sizes from the whole picture.
int loadScaleFor(const ExportConfig& config) {
  return config.needsFullResolution() ? kFullResolutionScale : 1;
}

}  // namespace

// An empty optional means "keep", so it cannot ask for a message or path to be removed; the two
// clear flags do that. They are applied last and win over a value given in the same Changes.
ExportState ExportState::copyWith(const Changes& c) const {
  ExportState next{c.config.value_or(config), c.progress.value_or(progress),
                   c.isExporting.value_or(isExporting),
                   c.errorMessage ? c.errorMessage : errorMessage,
                   c.lastExportedPath ? c.lastExportedPath : lastExportedPath};
  if (c.clearError) next.errorMessage.reset();
  if (c.clearLastExportedPath) next.lastExportedPath.reset();
  return next;
}

// Kept alive by the callbacks that hold it until the last one has run. `paths` and `outputs` run
// in parallel, and `next` is the index of the next file to start.
struct ExportNotifier::BatchRun {
  QStringList paths;
  QStringList outputs;  // one each, distinct
  qsizetype next = 0;
  QStringList failures;
  std::optional<QString> lastWritten;
  QPromise<void> done;
};

ExportNotifier::ExportNotifier(ProcessorService& engine, ImageNotifier& image, EditNotifier& edit,
                               QObject* parent)
    : StateNotifier({}, parent), engine_(engine), image_(image), edit_(edit) {}

ExportState ExportNotifier::setConfig(const ExportConfig& config) {
  publish(state().copyWith({.config = config}));
  return state();
}

QString ExportNotifier::buildOutputPath(const QString& source, int index) const {
  return app::buildOutputPath(state().config, source, index);
}

void ExportNotifier::publishStart() {
  publish(state().copyWith(
      {.progress = 0.0, .isExporting = true, .clearError = true, .clearLastExportedPath = true}));
}

// A refusal comes back as a failed future, not as a throw, so callers handle it in the same place
// as an engine error.
QFuture<void> ExportNotifier::writeOne(const QString& source, const QString& output) {
  std::optional<QString> refusal = replacesSource(source, output);
  if (!refusal) refusal = makeOutputFolder(output);
  if (refusal)
    return QtFuture::makeExceptionalFuture(
        std::make_exception_ptr(std::runtime_error(refusal->toStdString())));
  // Copied into the job, so a setConfig made after this point does not alter the file under way.
  const ExportConfig config = state().config;
  return engine_.withPhoto<void>(source, loadScaleFor(config), edit_.paramsForFile(source),
                                 [output, config](IsolateProcessor& processor) {
                                   return processor.exportImage(output, config);
                                 });
}

QFuture<void> ExportNotifier::exportSingle() {
  const std::optional<QString> source = image_.state().filePath;
  if (!source) return QtFuture::makeReadyFuture();
  // The editor's settings go to their own file, which is the open photo's
  // unless a switch to another is under way.
  edit_.saveCurrentFile();
  const QString output = buildOutputPath(*source, 0);
  publishStart();
  // Progress goes to 1 on success alone; after a failure it stays at 0, and lastExportedPath stays
  // empty because publishStart cleared it.
  return settle(
      writeOne(*source, output), this,
      [this, output] {
        publish(
            state().copyWith({.progress = 1.0, .isExporting = false, .lastExportedPath = output}));
      },
      [this](std::exception_ptr error) {
        publish(state().copyWith({.isExporting = false, .errorMessage = errorTextOf(error)}));
      });
}

QFuture<void> ExportNotifier::exportBatch(const QStringList& paths) {
  if (paths.isEmpty()) return QtFuture::makeReadyFuture();
  if (image_.state().filePath) edit_.saveSettingsForFile(*image_.state().filePath);
  auto run = std::make_shared<BatchRun>();
  run->paths = paths;
  // Settled before the first file: two photos that the template names alike
  // must not overwrite each other.
  QStringList wanted;
  for (qsizetype i = 0; i < paths.size(); ++i) wanted.append(buildOutputPath(paths[i], int(i)));
  run->outputs = uniqueOutputPaths(wanted);
  run->done.start();
  QFuture<void> done = run->done.future();
  publishStart();
  exportNext(run);
  return done;
}

void ExportNotifier::exportNext(std::shared_ptr<BatchRun> run) {
  if (run->next == run->paths.size()) return finishBatch(run);
  // Moved on before the write, so when this file settles `next` equals the number of files dealt
  // with: after the first of four, progress is 1 / 4 = 0.25.
  const qsizetype index = run->next++;
  const QString source = run->paths[index];
  const QString output = run->outputs[index];
  const auto advance = [this, run] {
    // Failed files count as well, so progress reaches 1 even when some were not written.
    publish(state().copyWith({.progress = double(run->next) / double(run->paths.size())}));
    exportNext(run);
  };
  settle(
      writeOne(source, output), this,
      [run, output, advance] {
        // Set on success only: if the last file fails, this still names the last one that was
        // written.
        run->lastWritten = output;
        advance();
      },
      [run, source, advance](std::exception_ptr error) {
        run->failures.append(source + QStringLiteral(": ") + errorTextOf(error));
        advance();
      });
}

void ExportNotifier::finishBatch(std::shared_ptr<BatchRun> run) {
  // Files written and files failed are reported side by side: with three photos of which the
  // second fails, lastExportedPath is the third output and errorMessage has one line.
  ExportState::Changes outcome{.isExporting = false,
                               .clearError = run->failures.isEmpty(),
                               .clearLastExportedPath = !run->lastWritten};
  if (run->lastWritten) outcome.lastExportedPath = run->lastWritten;
  if (!run->failures.isEmpty()) outcome.errorMessage = run->failures.join(QLatin1Char('\n'));
  publish(state().copyWith(outcome));

  // The batch left other photos in the engine; the editor shows its own again
  // (the engine service loads it back first).
  const std::optional<QString> open = image_.state().filePath;
  // With no open photo there is no preview to bring back, so the batch is done here.
  if (!open) {
    run->done.finish();
    return;
  }
  // The outcome is already published by now, so isExporting is false while the preview renders;
  // the batch's future finishes only after that.
  afterwards(image_.refreshPreview(edit_.paramsForFile(*open)), this,
             [run] { run->done.finish(); });
}

// The notifier keeps references to all three, so they have to outlive it.
const Provider<ExportNotifier> exportProvider{[](ProviderContainer& c) {
  return std::make_unique<ExportNotifier>(c.read(processorProvider), c.read(imageProvider),
                                          c.read(editProvider));
}};

}  // namespace brumelin::app
