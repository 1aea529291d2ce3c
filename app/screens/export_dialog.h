#pragma once
// The export window: the user sets how photos are written (folder, format,
// quality, size, file name, colour space, metadata) and what is written (the
// current photo, the multi-selection or the whole folder), then exports.
// It edits its own copy of the settings and hands it to the export holder
// only on "Export"; closing it any other way drops the copy. While an
// export runs it shows the progress and locks the form; a run that ends
// well closes it, a run with failures leaves it open with their lines.
//
// Over a parent it dims the parent's window the way a sheet does, and a
// click on the dimmed part closes it.

#include <QDialog>
#include <functional>
#include <optional>

#include "models/export_config.h"
#include "widgets/dialogs/modal_overlay.h"

class QUrl;

class QButtonGroup;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSlider;
class QSpinBox;
class QTextEdit;
class QToolButton;

namespace brumelin::app {

class ProviderContainer;
class ScopeSelector;
struct FileBrowserState;

// The template an export uses: the typed one without surrounding blanks,
// "{name}_edited" when nothing is left.
QString effectiveFilenameTemplate(const QString& typed);
// The files a batch of that scope writes, in folder order; none for the
// current photo, which is not a batch.
QStringList batchSources(ExportScope scope, const FileBrowserState& folder);
// "Exporting… 42%".
QString exportProgressText(double progress);
// How many of a run's files were written: each failed one has a line in the
// run's error text.
int exportedCount(int sources, const std::optional<QString>& errorMessage);
// "Exported 3 photos to /home/me/out" ("1 photo" for one).
QString exportReportText(int count, const QString& folder);
// What "Show folder" opens: the folder in the desktop's file manager.
QUrl exportFolderUrl(const QString& folder);

class ExportDialog : public ModalOverlay {
  Q_OBJECT

 public:
  static constexpr int cardWidth = 460;
  // (parent, title, start folder) → the chosen folder, empty when cancelled.
  using FolderPicker = std::function<QString(QWidget*, const QString&, const QString&)>;

  ExportDialog(ProviderContainer& container, std::optional<ExportScope> scope,
               QWidget* parent = nullptr);

  // The settings as edited so far.
  const ExportConfig& config() const { return config_; }
  ExportScope scope() const;
  // In place of the native folder picker (tests).
  void setFolderPicker(FolderPicker picker) { pickFolder_ = std::move(picker); }
  // How it was last closed: Accepted after an export that went well.
  QDialog::DialogCode result() const { return result_; }

 public slots:
  // Refused while an export runs: the run is seen through to its end.
  void reject();

 signals:
  // An export started here has ended, well or not (after the window has
  // closed or shown the failures).
  void exportEnded();
  // Before exportEnded, when the run wrote anything: how many photos, and
  // the folder of the last one written.
  void exported(int count, const QString& folder);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QWidget* buildTitleRow();
  QWidget* buildOutputFolder();
  QWidget* buildFormat();
  QWidget* buildSize();
  QWidget* buildFilename();
  QWidget* buildColorSpaceAndExif();
  QWidget* buildScope(ExportScope initial);
  QWidget* buildStatus();
  QWidget* buildButtons();

  void browseForFolder();
  void chooseFormat(ExportFormat format);
  void chooseSize(ExportSize size);
  void startExport();
  void finishExport();
  void refreshFromExport();
  void refreshScopeCounts();
  void showError(const std::optional<QString>& message);
  void accept();
  QDialog::DialogCode result_ = QDialog::Rejected;
  int runSources_ = 0;  // files in the run under way
  ProviderContainer& container_;
  ExportConfig config_;
  FolderPicker pickFolder_;
  QList<QWidget*> form_;  // locked while an export runs

  QFrame* card_ = nullptr;
  QToolButton* closeButton_ = nullptr;
  QLineEdit* outputField_ = nullptr;
  QButtonGroup* formatGroup_ = nullptr;
  QWidget* quality_ = nullptr;
  QLabel* qualityLabel_ = nullptr;
  QSlider* qualitySlider_ = nullptr;
  QComboBox* sizeBox_ = nullptr;
  QSpinBox* longEdgeField_ = nullptr;
  QLineEdit* filenameField_ = nullptr;
  QComboBox* colorSpaceBox_ = nullptr;
  QComboBox* exifBox_ = nullptr;
  ScopeSelector* scopeSelector_ = nullptr;
  QTextEdit* errorBox_ = nullptr;
  QWidget* progress_ = nullptr;
  QProgressBar* progressBar_ = nullptr;
  QLabel* progressLabel_ = nullptr;
  QPushButton* cancelButton_ = nullptr;
  QPushButton* exportButton_ = nullptr;
};

}  // namespace brumelin::app
