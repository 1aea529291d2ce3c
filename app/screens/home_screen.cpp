/*
 * Assembles the main editing window and turns user commands into calls on the state holders and
 * the editor services. Changes come back as signals: new edit parameters restart a short timer
 * that refreshes the preview, and a new selection in the browser opens that photo. Long work runs
 * as futures whose callbacks update the histogram, the thumbnails and the status line once they
 * finish, so they check again whatever may have changed meanwhile. Crop mode and the side-by-side
 * view swap widgets in the centre column and announce themselves by signals. Commands that need an
 * answer use dialogs with callbacks, while the file and folder choosers wait for theirs.
 */
#include "screens/home_screen.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QVBoxLayout>

#include "models/brumelin_exception.h"
#include "providers/edit_provider.h"
#include "providers/export_provider.h"
#include "providers/file_browser_provider.h"
#include "providers/fullscreen_provider.h"
#include "providers/histogram_provider.h"
#include "providers/image_provider.h"
#include "providers/paste_selection_provider.h"
#include "providers/rating_provider.h"
#include "providers/selection_targets.h"
#include "providers/side_by_side_provider.h"
#include "screens/export_dialog.h"
#include "screens/fullscreen_session.h"
#include "screens/home_menu_bar.h"
#include "screens/keyboard_shortcuts.h"
#include "screens/panel_widths.h"
#include "screens/toolbar.h"
#include "services/edited_thumbnail_renderer.h"
#include "services/editor_sync.h"
#include "services/resource_monitor_provider.h"
#include "services/update_checker.h"
#include "utils/future_chain.h"
#include "utils/start_paths.h"
#include "widgets/adjustments/adjustment_panel.h"
#include "widgets/controls/resize_handle.h"
#include "widgets/dialogs/confirmation_box.h"
#include "widgets/dialogs/modal_overlay.h"
#include "widgets/dialogs/paste_selection_dialog.h"
#include "widgets/dialogs/resource_usage_dialog.h"
#include "widgets/dialogs/shortcut_list_dialog.h"
#include "widgets/file_browser/file_browser_panel.h"
#include "widgets/file_browser/selection_strip.h"
#include "widgets/preview/crop_toolbar.h"
#include "widgets/preview/side_by_side_view.h"
#include "widgets/preview/view_transform.h"
#include "widgets/theme/theme.h"

namespace brumelin::app {
namespace {

const QString kOpenFileTitle = QStringLiteral("Open image file");
const QString kOpenFileFilter = QStringLiteral(
    "Images (*.arw *.ARW *.jpg *.jpeg *.png *.tif *.tiff *.bmp *.webp *.cr2 *.cr3 *.nef *.raf "
    "*.dng)");
const QString kOpenFolderTitle = QStringLiteral("Open folder containing ARW files");

}  // namespace

// The order of the steps matters. The view transform must exist before the workspace, whose canvas
// receives it, and the version text is already set when the menu bar reads it for its label.
// lastParams_ starts from the current parameters, so a first change signal that leaves them alone
// starts no preview.
HomeScreen::HomeScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent),
      container_(container),
      image_(container.read(imageProvider)),
      edit_(container.read(editProvider)),
      browser_(container.read(fileBrowserProvider)),
      monitor_(container.read(resourceMonitorProvider)),
      leftPanelWidth_(kLeftPanelWidth.initial),
      rightPanelWidth_(kRightPanelWidth.initial),
      versionText_(runningVersion()),
      openUrl_([](const QUrl& url) { return QDesktopServices::openUrl(url); }),
      lastParams_(edit_.state().params) {
  setWindowTitle(QStringLiteral("Brumelin"));
  startCoordinators();
  viewTransform_ = new ViewTransform(this);
  connect(viewTransform_, &ViewTransform::changed, this, &HomeScreen::updateVisibleRegion);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  menuBar_ = new HomeMenuBar(*this);
  layout->addWidget(menuBar_);
  workspace_ = buildWorkspaceRow();
  layout->addWidget(workspace_, 1);
  status_ = new StatusMessage(this);

  // Being single-shot and restarted by each parameter change, the timer fires once after the last
  // change of a quick series, such as a slider drag, and not once per step.
  previewTimer_.setSingleShot(true);
  connect(&previewTimer_, &QTimer::timeout, this, &HomeScreen::refreshPreviewNow);
  connect(&edit_, &StateHolder::changed, this, &HomeScreen::onEditChanged);
  connect(&browser_, &StateHolder::changed, this, &HomeScreen::onSelectedPhotoChanged);
  connect(&image_, &StateHolder::changed, this, &HomeScreen::markStandIn);
  // A photo that is already selected counts as known, so the next signal from the browser does not
  // open it.
  lastSelectedPath_ = browser_.state().selectedFilePath();
  installKeyboard();
  // Opens the full-screen view whenever the full-screen state turns on.
  new FullscreenSession(*this, container_);
}

HomeScreen::~HomeScreen() {
  // The members are destroyed before the remaining child widgets are, so the timer and the
  // application-wide key filter are detached first and cannot call into a half-destroyed screen.
  previewTimer_.stop();
  qApp->removeEventFilter(this);
  // The canvas and the crop overlay use the view transform until they go.
  delete workspace_;
}

// The panel widths are kept as doubles and rounded only when applied. A width of 280.4 is shown as
// 280, but the next drag starts from 280.4, so the fraction is not lost between small movements.
QWidget* HomeScreen::buildWorkspaceRow() {
  auto* row = new QWidget;
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  FileBrowserPanel* browserPanel = makeFileBrowserPanel(container_, row);
  // Its reports (deletions) are failures in the status line's terms.
  connect(browserPanel, &FileBrowserPanel::messagePosted, this,
          [this](const QString& text, const QColor&, int durationMs) {
            status_->post(text, StatusStyle::failure, std::chrono::milliseconds(durationMs));
          });
  leftPanel_ = browserPanel;
  leftPanel_->setFixedWidth(qRound(leftPanelWidth_));
  AdjustmentPanel* adjustmentPanel = makeAdjustmentPanel(container_, row);
  connect(adjustmentPanel, &AdjustmentPanel::messagePosted, this,
          [this](const QString& text, StatusStyle style) {
            // Failures stay on screen for the failure time, other messages for the short time.
            postMessage(text, style,
                        style == StatusStyle::failure ? StatusMessage::failureTime
                                                      : StatusMessage::shortTime);
          });
  rightPanel_ = adjustmentPanel;
  rightPanel_->setFixedWidth(qRound(rightPanelWidth_));
  auto* leftHandle = new ResizeHandle(row);
  leftHandle->setObjectName(QStringLiteral("leftResizeHandle"));
  auto* rightHandle = new ResizeHandle(row);
  rightHandle->setObjectName(QStringLiteral("rightResizeHandle"));
  connect(leftHandle, &ResizeHandle::dragged, this, [this](double dx) {
    leftPanelWidth_ = dragLeftPanel(leftPanelWidth_, dx);
    leftPanel_->setFixedWidth(qRound(leftPanelWidth_));
  });
  connect(rightHandle, &ResizeHandle::dragged, this, [this](double dx) {
    rightPanelWidth_ = dragRightPanel(rightPanelWidth_, dx);
    rightPanel_->setFixedWidth(qRound(rightPanelWidth_));
  });
  layout->addWidget(leftPanel_);
  layout->addWidget(leftHandle);
  // Both side panels have a fixed width, so the stretch factor gives the centre column whatever
  // the window has left.
  layout->addWidget(buildCentreColumn(), 1);
  layout->addWidget(rightHandle);
  layout->addWidget(rightPanel_);
  return row;
}

// Two pairs of widgets share a place in this column: the canvas with the side-by-side view, and
// the toolbar with the crop toolbar. The second of each pair starts hidden, and the code that
// shows one must hide the other, or the layout would divide the space between them.
QWidget* HomeScreen::buildCentreColumn() {
  auto* column = new QWidget;
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  canvas_ = makeCanvas(container_, viewTransform_, column);
  connect(canvas_, &ImageCanvas::doubleClicked, this, &HomeScreen::onCanvasDoubleClicked);
  connect(canvas_, &ImageCanvas::contextMenuRequested, this, &HomeScreen::onCanvasContextMenu);
  layout->addWidget(canvas_, 1);
  sideBySide_ = new SideBySideView(container_, column);
  sideBySide_->hide();
  layout->addWidget(sideBySide_, 1);
  layout->addWidget(buildSelectionStrip(column));
  toolbar_ = new Toolbar(*this, column);
  cropToolbar_ = makeCropToolbar(container_, column);
  cropToolbar_->hide();
  connect(cropToolbar_, &CropToolbar::applyRequested, this, &HomeScreen::applyCrop);
  connect(cropToolbar_, &CropToolbar::cancelRequested, this, &HomeScreen::cancelCrop);
  connect(&image_, &StateHolder::changed, this, &HomeScreen::placeCropOverlay);
  layout->addWidget(toolbar_);
  layout->addWidget(cropToolbar_);
  return column;
}

SelectionStrip* HomeScreen::buildSelectionStrip(QWidget* column) {
  SelectionStrip* strip = makeSelectionStrip(container_, column);
  connect(strip, &SelectionStrip::messagePosted, this,
          [this](const QString& text, StatusStyle style) {
            postMessage(text, style, StatusMessage::shortTime);
          });
  connect(strip, &SelectionStrip::exportRequested, this,
          [this] { showExportDialog(ExportScope::selected); });
  // The old thumbnails are invalidated before the new ones are rendered; in the other order the
  // fresh results would be thrown away.
  connect(strip, &SelectionStrip::editsApplied, this, [this](const QStringList& paths) {
    browser_.invalidateEditedThumbnails(paths);
    renderEditedThumbnailsOf(paths);
  });
  return strip;
}

// Keys arrive by two routes: the event filter on the application handles the steps between photos,
// and the KeyboardShortcuts object calls back into the commands given here.
void HomeScreen::installKeyboard() {
  qApp->installEventFilter(this);
  shortcuts_ = new KeyboardShortcuts(
      this, container_,
      {.openFile = [this] { openFile(); },
       .exportCurrent =
           [this] {
             // A shortcut does not pass through the menu entry and its disabled state, so the open
             // photo is checked here.
             if (photoOpen()) showExportDialog(ExportScope::current);
           },
       .autoEnhance = [this] { autoEnhance(); },
       .zoomIn = [this] { zoomIn(); },
       .zoomOut = [this] { zoomOut(); },
       .zoom100 = [this] { zoom100(); },
       .resetZoom = [this] { resetZoom(); },
       .setRatingForSelection = [this](int rating) { setRatingForSelection(rating); },
       .reportDeleted =
           [this](const QString& text, bool someRemain) {
             postMessage(text, StatusStyle::failure,
                         someRemain ? StatusMessage::failureTime : StatusMessage::shortTime);
           },
       .pasteSelectedSettings = [this] { pasteSelectedSettings(); },
       .toggleSideBySide = [this] { toggleSideBySide(); },
       .leaveSideBySide = [this] { leaveSideBySide(); }});
}

bool HomeScreen::photoOpen() const { return image_.state().hasOpenPhoto(); }

void HomeScreen::postMessage(const QString& text, StatusStyle style,
                             std::chrono::milliseconds duration) {
  status_->post(text, style, duration);
}

// --- Reactions to the holders -------------------------------------------

void HomeScreen::onEditChanged() {
  // The signal does not say what changed, so the parameters are compared with the last ones seen.
  // They are remembered even when no photo is open, in which case no preview is started.
  const EditParams& now = edit_.state().params;
  if (now == lastParams_) return;
  lastParams_ = now;
  if (photoOpen()) previewTimer_.start(previewDelay);
}

// Does nothing while a photo is loading. While thumbnails are being rendered the request is not
// run but noted in refreshSkipped_.
void HomeScreen::refreshPreviewNow() {
  if (image_.state().status == ImageLoadingStatus::loading) return;
  if (isRenderingThumbnails()) {
    refreshSkipped_ = true;
    return;
  }
  // The parameters are copied into the task, so later slider movements do not alter a refresh that
  // has already been requested.
  const EditParams params = edit_.state().params;
  QFuture<void> refreshed = monitor_.time(QStringLiteral("Preview refresh"),
                                          [this, params] { return image_.refreshPreview(params); });
  afterwards(refreshed, this, [this] {
    container_.read(histogramProvider).refresh();
    // The photo may have been closed while the preview was being made, so it is checked again
    // before its path is dereferenced.
    if (photoOpen()) updateOpenPhotoThumbnail(*image_.state().filePath);
    // With several photos selected, the thumbnails of the others are rendered again too, unless a
    // rendering run has begun in the meantime.
    if (browser_.state().hasMultiSelection() && !isRenderingThumbnails())
      renderEditedThumbnailsOf(renderer_->otherSelected());
  });
}

void HomeScreen::markStandIn() {
  const std::optional<StandInPicture>& standIn = image_.state().standIn;
  const std::optional<QString> shown = standIn ? std::optional(standIn->path) : std::nullopt;
  if (shown == markedStandIn_) return;
  // Only the marker itself gives way: a message posted meanwhile stays.
  if (markedStandIn_ && status_->text() == markedText_) status_->dismiss();
  markedStandIn_ = shown;
  if (!standIn) return;
  markedText_ = standInText(*standIn);
  status_->post(markedText_, StatusStyle::plain, StatusMessage::longTime);
}

// For /photos/a.arw with an embedded preview this gives "Preview: a.arw as the camera saw it,
// developing…"; other sources get the thumbnail wording.
QString HomeScreen::standInText(const StandInPicture& standIn) {
  const QString name = QFileInfo(standIn.path).fileName();
  return standIn.source == StandInSource::embeddedPreview
             ? QStringLiteral("Preview: %1 as the camera saw it, developing…").arg(name)
             : QStringLiteral("Preview: %1 from its thumbnail, developing…").arg(name);
}

void HomeScreen::onSelectedPhotoChanged() {
  // The two photos shown side by side are the selection's; another
  // selection ends the view.
  if (sideBySideShown()) {
    const SideBySideState& shown = container_.read(sideBySideProvider).state();
    const QStringList& selected = browser_.state().multiSelected;
    // The lists are compared in order: if A and B are shown and the selection becomes B, A, the
    // view ends as well.
    if (selected != QStringList{shown.photos[0].path, shown.photos[1].path}) leaveSideBySide();
  }
  const std::optional<QString> selected = browser_.state().selectedFilePath();
  // The browser also signals changes that leave the selected photo alone, and without this check
  // each of them would load the photo again.
  if (selected == lastSelectedPath_) return;
  lastSelectedPath_ = selected;
  // A cleared selection leaves the open photo in place. openGivenFile() relies on this when it
  // opens a file from outside the listed folder.
  if (selected) openPhoto(*selected);
}

void HomeScreen::openPhoto(const QString& path) {
  QFuture<void> loaded = switchEditorTo(path);
  // A counter and not a flag, because loads can overlap: two quick steps raise it to 2, and the
  // end of the first load still leaves 1.
  ++openingPhotos_;
  afterwards(loaded, this, [this] {
    --openingPhotos_;
    container_.read(histogramProvider).refresh();
  });
}

// The filter sees the key presses of the whole application. Qt hands a press to the native window
// object before the widget, and the cast to QWidget drops that first delivery, so one press does
// not step twice. Presses in other windows or under a modal overlay pass through untouched.
bool HomeScreen::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  auto* receiver = qobject_cast<QWidget*>(watched);
  if (!receiver || receiver->window() != window() || ModalOverlay::isUpOver(window())) return false;
  return globalKeyHandler(static_cast<QKeyEvent*>(event));
}

// Text fields and sliders keep the keys they need themselves. Returning true consumes the press,
// so the focused widget does not act on it as well.
bool HomeScreen::globalKeyHandler(QKeyEvent* event) {
  QWidget* focus = QApplication::focusWidget();
  if (isTextField(focus) || sliderKeepsKey(focus, event->key())) return false;
  const std::optional<ShortcutIntent> step = photoStepFor(event->key());
  if (!step) return false;
  *step == ShortcutIntent::previousPhoto ? browser_.previousFile() : browser_.nextFile();
  return true;
}

// --- Canvas gestures --------------------------------------------------

void HomeScreen::onCanvasDoubleClicked() {
  if (!cropMode_ && photoOpen()) enterFullscreen();
}

void HomeScreen::onCanvasContextMenu(QPoint globalPos) {
  if (!cropMode_ && photoOpen()) showImageContextMenu(globalPos);
}

void HomeScreen::showImageContextMenu(QPoint globalPos) {
  if (contextMenu_) contextMenu_->deleteLater();
  contextMenu_ = new QMenu(this);
  contextMenu_->setAttribute(Qt::WA_DeleteOnClose);
  contextMenu_->setStyleSheet(theme::menuStyleSheet());
  // The value is stored as the action's data and identifies an entry independently of its visible
  // text.
  const auto entry = [this](const QString& text, const QString& value, auto action) {
    QAction* added = contextMenu_->addAction(text, this, action);
    added->setData(value);
  };
  entry(QStringLiteral("Export..."), QStringLiteral("export"), [this] { showExportDialog(); });
  entry(QStringLiteral("Quick Export (JPEG)"), QStringLiteral("export_quick"),
        [this] { runQuickExport(); });
  contextMenu_->addSeparator();
  entry(QStringLiteral("Copy Settings"), QStringLiteral("copy"), [this] { copySettings(); });
  entry(QStringLiteral("Paste Settings"), QStringLiteral("paste"),
        [this] { edit_.pasteSettings(); });
  entry(QStringLiteral("Paste Selected Settings…"), QStringLiteral("paste_selected"),
        [this] { pasteSelectedSettings(); });
  contextMenu_->addSeparator();
  entry(QStringLiteral("Auto Enhance"), QStringLiteral("auto"), [this] { autoEnhance(); });
  entry(QStringLiteral("Remove Retro"), QStringLiteral("retro"),
        [this] { edit_.removeRetroStyle(); });
  contextMenu_->addSeparator();
  entry(QStringLiteral("Crop"), QStringLiteral("crop"), [this] { toggleCropMode(); });
  entry(QStringLiteral("Reset All"), QStringLiteral("reset"), [this] { edit_.resetAll(); });
  // popup() returns at once, unlike exec(), so the menu has to live on the heap and outlast this
  // call; it deletes itself when closed.
  contextMenu_->popup(globalPos);
}

// --- Commands ---------------------------------------------------------------

void HomeScreen::openFile() {
  const QString path =
      QFileDialog::getOpenFileName(this, kOpenFileTitle, QString(), kOpenFileFilter);
  // A cancelled dialog returns an empty path, which leaves everything as it was.
  if (!path.isEmpty()) openGivenFile(path);
}

void HomeScreen::openGivenFile(const QString& path) {
  // The browser's selection must not name another photo than the one on
  // screen: commands on the selection would act on that one.
  const qsizetype listed = browser_.state().files.indexOf(path);
  // With files a, b, c and a selected, opening b finds index 1 and selects it. If b is already
  // selected, selecting it again would cause no reaction, so that case falls through to
  // openPhoto().
  if (listed >= 0 && browser_.state().selectedFilePath() != path) {
    browser_.selectFile(int(listed));  // the reaction to the selection opens it
    return;
  }
  // The file is not in the listed folder, so no selection can stand for it.
  if (listed < 0) browser_.clearSelection();
  openPhoto(path);
}

void HomeScreen::openGivenPaths(const QStringList& paths) {
  const std::optional<StartTarget> target = startTargetFor(paths);
  if (!target) return;
  browser_.openDirectory(target->folder);
  if (target->photo.isEmpty()) return;
  // The photo can be selected only once its folder is listed; a folder the
  // user opens meanwhile drops the wish.
  auto* waiting = new QObject(this);
  // The helper object is the context of the connection, so this one wait can be ended without
  // touching the window's other connections to the browser. Signals that arrive during the scan of
  // the wanted folder are ignored; the first one after it, or one that names another folder, ends
  // the wait.
  connect(&browser_, &StateHolder::changed, waiting, [this, waiting, target = *target] {
    const FileBrowserState& now = browser_.state();
    const bool sameFolder = now.directoryPath == target.folder;
    if (sameFolder && now.isScanning) return;
    // Disconnecting comes first because openGivenFile() changes the browser's selection, and the
    // signal from that would enter this lambda again before deleteLater() takes effect.
    disconnect(&browser_, nullptr, waiting, nullptr);
    waiting->deleteLater();
    if (sameFolder) openGivenFile(target.photo);
  });
}

void HomeScreen::openFolder() {
  const QString path = QFileDialog::getExistingDirectory(this, kOpenFolderTitle);
  if (!path.isEmpty()) browser_.openDirectory(path);
}

void HomeScreen::showExportDialog(std::optional<ExportScope> scope) {
  emit exportDialogRequested(scope);
  // Modal inside this window, without a nested event loop: the window keeps
  // painting and the export's progress reaches the dialog.
  auto* dialog = new ExportDialog(container_, scope, this);
  connect(dialog, &ExportDialog::exported, this, &HomeScreen::postExportReport);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->show();
}

void HomeScreen::runQuickExport() {
  ExportNotifier& exporter = container_.read(exportProvider);
  // The outcome is read from the export state once the work is done. An error takes precedence
  // over a path, and if neither is set nothing is posted.
  afterwards(exporter.exportSingle(), this, [this, &exporter] {
    const ExportState& outcome = exporter.state();
    if (outcome.errorMessage)
      postMessage(QStringLiteral("Export failed: ") + *outcome.errorMessage, StatusStyle::failure,
                  StatusMessage::failureTime);
    else if (outcome.lastExportedPath)
      postExportReport(1, QFileInfo(*outcome.lastExportedPath).absolutePath());
  });
}

// The folder is captured by value because the "Show folder" action may be clicked long after this
// call has returned.
void HomeScreen::postExportReport(int count, const QString& folder) {
  status_->post(exportReportText(count, folder), StatusStyle::success, StatusMessage::actionTime,
                QStringLiteral("Show folder"),
                [this, folder] { openUrl_(exportFolderUrl(folder)); });
}

void HomeScreen::showAboutDialog() {
  const QString version =
      versionText_.isEmpty() ? QString() : versionText_ + QStringLiteral(" (Beta)");
  auto* about = new QMessageBox(this);
  about->setAttribute(Qt::WA_DeleteOnClose);
  about->setWindowTitle(QStringLiteral("About ") + windowTitle());
  about->setIconPixmap(windowIcon().pixmap(64, 64));
  about->setText(QStringLiteral("<h3>%1</h3><p>%2</p>").arg(windowTitle(), version));
  about->setInformativeText(QStringLiteral(
      "<p>A fast desktop photo editor with automatic and manual enhancement for RAW and JPEG "
      "photos.</p><p>This is a Beta release — the product is in active testing and behaviour may "
      "change between versions.</p>"));
  // open() shows the box as modal to this window without blocking, so the method returns while the
  // box is still up; the box deletes itself when closed.
  about->open();
}

void HomeScreen::showKeyboardShortcuts() {
  auto* dialog = new ShortcutListDialog(this);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->show();
}

void HomeScreen::showResourceUsage() {
  auto* dialog = new ResourceUsageDialog(monitor_, this);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->show();
}

// Entering crop mode resets both the view transform and the zoom level in the image state, so the
// two agree while the crop is drawn; leaving it does not bring the earlier zoom back. The signal
// comes last because the menu bar reads cropMode() when it arrives.
void HomeScreen::toggleCropMode() {
  cropMode_ = !cropMode_;
  if (cropMode_) {
    resetViewTransform();
    image_.resetZoom();
  }
  toolbar_->setVisible(!cropMode_);
  cropToolbar_->setVisible(cropMode_);
  showPhotoForCropMode();
  emit cropModeChanged(cropMode_);
}

// This changes state and nothing else; the FullscreenSession made in the constructor sees the
// change and opens the view.
void HomeScreen::enterFullscreen() { container_.read(fullscreenProvider).enterFullscreen(); }

void HomeScreen::autoEnhance() { sync_->autoEnhanceOpenPhoto(); }

void HomeScreen::toggleBlackAndWhite() { sync_->toggleBlackAndWhite(); }

void HomeScreen::copySettings() {
  edit_.copySettings();
  emit clipboardChanged();
}

void HomeScreen::pasteSettings() {
  const FileBrowserState& browser = browser_.state();
  if (!browser.hasMultiSelection()) return edit_.pasteSettings();
  // A copy, because the reference above points into the browser's live state, while the same
  // targets are needed again after the paste.
  const QStringList targets = browser.multiSelected;
  edit_.pasteSettingsToFiles(targets);
  showPastedTo(targets);
}

// The conditions are checked here because the shortcut and the context menu do not go through the
// menu bar's disabled entry.
void HomeScreen::pasteSelectedSettings() {
  if (!photoOpen() || !edit_.hasCopiedSettings()) return;
  PasteSelectionNotifier& choice = container_.read(pasteSelectionProvider);
  PasteSelectionDialog::ask(
      this, choice.state(), [this, &choice](const SettingsSelection& selection) {
        // The choice is stored before it is used, so the next dialog starts from it. The browser's
        // selection is read when the answer arrives, not when the dialog opens, so the paste goes
        // to the photos selected at that moment.
        choice.choose(selection);
        const FileBrowserState& browser = browser_.state();
        if (!browser.hasMultiSelection()) return edit_.pasteSelectedSettings(selection);
        const QStringList targets = browser.multiSelected;
        sync_->withoutSpreading([&] { edit_.pasteSelectedSettingsToFiles(targets, selection); });
        showPastedTo(targets);
      });
}

// As after a paste from the selection strip, the old thumbnails are invalidated before new ones
// are requested. For 3 targets the message begins "Applied to 3 photos".
void HomeScreen::showPastedTo(const QStringList& targets) {
  browser_.invalidateEditedThumbnails(targets);
  renderEditedThumbnailsOf(targets);
  postMessage(QStringLiteral("Applied to %1 photos — updating thumbnails…").arg(targets.size()),
              StatusStyle::success, StatusMessage::shortTime);
}

// The question appears only if existing edits would be lost; with none to replace, the run starts
// at once. The box answers through a callback, so this method returns before the user has decided.
void HomeScreen::batchAutoEnhance() {
  // Auto-enhancing the whole folder replaces every photo's settings.
  if (const int replaced = sync_->editsReplacedByBatchAutoEnhance(); replaced > 0) {
    ConfirmationBox::ask(
        this, EditorSync::replaceQuestionText(replaced),
        QStringLiteral("Their own settings are replaced by the suggestion; Undo brings them back."),
        QStringLiteral("Replace"), [this] { runBatchAutoEnhanceNow(); });
    return;
  }
  runBatchAutoEnhanceNow();
}

// With 5 of 40 photos selected the start message is given 5; without a multi-selection it is given
// 0, which stands for the whole folder.
void HomeScreen::runBatchAutoEnhanceNow() {
  const FileBrowserState& browser = browser_.state();
  const int count =
      int(browser.hasMultiSelection() ? browser.multiSelected.size() : browser.files.size());
  postMessage(EditorSync::startedText(browser.hasMultiSelection() ? count : 0), StatusStyle::plain,
              StatusMessage::longTime);
  settle(
      runBatchAutoEnhance(), this,
      [this](int treated) {
        // The start message is posted for the long time, so it is taken down before the result is
        // shown, on success as on failure.
        status_->dismiss();
        postMessage(EditorSync::appliedText(treated), StatusStyle::success,
                    StatusMessage::shortTime);
      },
      [this](std::exception_ptr error) {
        status_->dismiss();
        postMessage(EditorSync::failedText(errorMessageOf(error)), StatusStyle::failure,
                    StatusMessage::failureTime);
      });
}

void HomeScreen::findDuplicates() {
  QFuture<void> search = monitor_.time(QStringLiteral("Find duplicates"),
                                       [this] { return browser_.findDuplicates(); });
  settle(
      search, this,
      [this] {
        // The search leaves its groups in the browser state, so they are counted there once the
        // future has finished.
        const qsizetype groups = browser_.state().duplicateGroups.size();
        postMessage(groups == 0 ? QStringLiteral("No duplicates found")
                                : QStringLiteral("Found %1 duplicate groups").arg(groups),
                    StatusStyle::plain, StatusMessage::shortTime);
      },
      [this](std::exception_ptr error) {
        postMessage(QStringLiteral("Find duplicates failed: ") + errorMessageOf(error),
                    StatusStyle::failure, StatusMessage::failureTime);
      });
}

void HomeScreen::refreshMultiThumbnails() { renderer_->refreshOtherSelected(); }

// The view has two halves and so needs exactly two selected photos; crop mode works on the single
// canvas and rules it out.
bool HomeScreen::canShowSideBySide() const {
  return !cropMode_ && browser_.state().multiSelected.size() == 2;
}

// isHidden() reports whether the view itself was hidden. isVisible() would also turn false when
// the main window is hidden, as it is during full screen, and the comparison would then seem to
// have ended.
bool HomeScreen::sideBySideShown() const { return !sideBySide_->isHidden(); }

// The provider receives the two photos before the view appears, and the view's transform is reset
// so that a zoom from an earlier comparison does not carry over.
void HomeScreen::toggleSideBySide() {
  if (sideBySideShown()) return leaveSideBySide();
  if (!canShowSideBySide()) return;
  const QStringList& selected = browser_.state().multiSelected;
  container_.read(sideBySideProvider).show(selected[0], selected[1]);
  sideBySide_->viewTransform().setIdentity();
  canvas_->hide();
  sideBySide_->show();
  emit sideBySideChanged(true);
}

// The early return makes repeated calls harmless, so the keyboard and the selection handler may
// both call this without checking first, and the signal is sent only for a real change.
void HomeScreen::leaveSideBySide() {
  if (!sideBySideShown()) return;
  container_.read(sideBySideProvider).hide();
  sideBySide_->hide();
  canvas_->show();
  emit sideBySideChanged(false);
}

// In the side-by-side view the photo under the pointer is rated alone, even though two are
// selected. With the pointer elsewhere, or in the normal view, the rating goes to the targets that
// selectionOrOpenPhoto() returns, and an empty list changes nothing.
void HomeScreen::setRatingForSelection(int rating) {
  if (sideBySideShown()) {
    if (const std::optional<QString> pointed = sideBySide_->photoUnderPointer())
      return container_.read(ratingProvider).setRatingForPaths({*pointed}, rating);
  }
  const QStringList targets =
      selectionOrOpenPhoto(browser_.state(), image_.state().photoOnScreen());
  if (!targets.isEmpty()) container_.read(ratingProvider).setRatingForPaths(targets, rating);
}

}  // namespace brumelin::app
