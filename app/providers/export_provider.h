#pragma once
// Writes edited photos to disk: keeps the export settings for the run of the
// application, names each output from the folder and file-name template, and
// drives the worker through load, settings and export for one photo or a
// list, publishing progress and the outcome.

#include <QFuture>
#include <QStringList>
#include <memory>
#include <optional>

#include "models/export_config.h"
#include "providers/provider_container.h"
#include "providers/state_notifier.h"

namespace brumelin::app {

class ProcessorService;
class ImageNotifier;
class EditNotifier;

struct ExportState {
  ExportConfig config{};
  double progress = 0.0;
  bool isExporting = false;
  std::optional<QString> errorMessage{};      // the last failed export's outcome
  std::optional<QString> lastExportedPath{};  // the last file written

  struct Changes {
    std::optional<ExportConfig> config{};
    std::optional<double> progress{};
    std::optional<bool> isExporting{};
    std::optional<QString> errorMessage{};
    std::optional<QString> lastExportedPath{};
    bool clearError = false;
    bool clearLastExportedPath = false;
  };
  ExportState copyWith(const Changes& changes) const;
  bool operator==(const ExportState&) const = default;
};

class ExportNotifier : public StateNotifier<ExportState> {
  Q_OBJECT

 public:
  ExportNotifier(ProcessorService& engine, ImageNotifier& image, EditNotifier& edit,
                 QObject* parent = nullptr);

  ExportState setConfig(const ExportConfig& config);
  QString buildOutputPath(const QString& source, int index) const;

  // The open photo (the one on screen, whatever the browser has selected);
  // nothing when none is open. Completes once the outcome is published;
  // never fails.
  QFuture<void> exportSingle();
  // In the given order; a failed file adds one "<path>: <error>" line and the
  // batch goes on. Photos the template names alike get numbered names
  // ("<name>_2.<ext>", …) rather than overwrite each other. Afterwards the
  // open photo's preview is rendered again.
  QFuture<void> exportBatch(const QStringList& paths);

 private:
  struct BatchRun;

  // Load at full size, the file's settings, export; fails like the worker.
  QFuture<void> writeOne(const QString& source, const QString& output);
  void exportNext(std::shared_ptr<BatchRun> run);
  void finishBatch(std::shared_ptr<BatchRun> run);
  void publishStart();

  ProcessorService& engine_;
  ImageNotifier& image_;
  EditNotifier& edit_;
};

extern const Provider<ExportNotifier> exportProvider;

}  // namespace brumelin::app
