#pragma once
// The application's main window: the menu bar with its action buttons, the
// file browser at the left, the canvas with the selection strip and the
// toolbar in the middle, the adjustment panel at the right. It keeps the
// preview in step with the settings (one refresh 200 ms after the last
// change), carries each photo's settings along when another photo is
// selected, and posts the workspace's transient messages.

#include <QFuture>
#include <QMenu>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <functional>
#include <optional>

#include "models/edit_params.h"
#include "models/export_config.h"
#include "screens/home_slots.h"
#include "widgets/controls/status_message.h"
#include "widgets/preview/crop_overlay_controller.h"

class QKeyEvent;
class QUrl;

namespace brumelin::app {

class CropOverlay;
class CropToolbar;
class EditorSync;
class EditedThumbnailRenderer;
class HomeMenuBar;
class KeyboardShortcuts;
class SelectionStrip;
class SideBySideView;
class Toolbar;
class ImageNotifier;
class EditNotifier;
class FileBrowserNotifier;
class ResourceMonitor;
struct StandInPicture;

class HomeScreen : public QWidget {
  Q_OBJECT

 public:
  static constexpr std::chrono::milliseconds previewDelay{200};

  explicit HomeScreen(ProviderContainer& container, QWidget* parent = nullptr);
  ~HomeScreen() override;

  // The window's commands, for its menus, buttons and keys.
  void openFile();
  void openFolder();
  // No scope: the dialog chooses.
  void showExportDialog(std::optional<ExportScope> scope = std::nullopt);
  void runQuickExport();
  void showImageContextMenu(QPoint globalPos);
  void showAboutDialog();
  void showResourceUsage();
  // The crop toolbar's buttons: store the rectangle, or remove the crop; both
  // leave crop mode.
  void applyCrop();
  void cancelCrop();
  void toggleCropMode();
  void enterFullscreen();
  void autoEnhance();
  void batchAutoEnhance();
  void copySettings();
  void pasteSettings();
  // Asks which parts of the copied settings to paste (the choice is kept
  // for next time), then pastes them to the open photo or the selection.
  void pasteSelectedSettings();
  void showKeyboardShortcuts();
  void toggleBlackAndWhite();
  void findDuplicates();
  void refreshMultiThumbnails();
  // With the side-by-side view up, the photo under the pointer alone.
  void setRatingForSelection(int rating);
  // Exactly two photos selected: both developed next to each other in place
  // of the canvas, under one zoom and pan. Leaving returns to the canvas.
  static inline const QString sideBySideToolTip = QStringLiteral("Two photos side by side (C)");
  bool canShowSideBySide() const;
  void toggleSideBySide();
  void leaveSideBySide();
  bool sideBySideShown() const;
  SideBySideView& sideBySideView() { return *sideBySide_; }
  void zoomIn();
  void zoomOut();
  void zoomBy(double factor);
  void zoom100();
  void resetZoom();
  // Recomputes the part of the photo in view after every change of the view.
  void updateVisibleRegion();

  // Opens the photo in the editor with its own settings, as selecting it in
  // the browser does.
  void openPhoto(const QString& path);
  // A photo chosen outside the browser (Open File, the command line): selected
  // there when the folder lists it, else the browser's selection is cleared.
  void openGivenFile(const QString& path);
  // The paths the program was started with (a desktop's "Open with" gives
  // every file chosen): a folder opens in the browser; files open their
  // folder with the first of them selected, and so opened in the editor.
  void openGivenPaths(const QStringList& paths);

  void postMessage(const QString& text, StatusStyle style, std::chrono::milliseconds duration);
  // What the status line says while a stand-in is on the canvas.
  static QString standInText(const StandInPicture& standIn);
  // "Exported <n> photos to <folder>" with "Show folder", which opens the
  // folder in the desktop's file manager.
  void postExportReport(int count, const QString& folder);
  // In place of the desktop's URL handler (tests).
  using UrlOpener = std::function<bool(const QUrl&)>;
  void setUrlOpener(UrlOpener opener) { openUrl_ = std::move(opener); }

  bool cropMode() const { return cropMode_; }
  // The crop overlay, while crop mode is on over an open photo; shown only
  // while the preview on screen is the whole frame.
  CropOverlay* cropOverlay() const;
  CropToolbar& cropToolbar() { return *cropToolbar_; }
  bool previewRefreshPending() const { return previewTimer_.isActive(); }
  // A photo selected or opened is still being loaded and rendered.
  bool isOpeningPhoto() const { return openingPhotos_ > 0; }
  bool photoOpen() const;
  const QString& versionText() const { return versionText_; }
  double leftPanelWidth() const { return leftPanelWidth_; }
  double rightPanelWidth() const { return rightPanelWidth_; }
  StatusMessage& statusMessage() { return *status_; }
  HomeMenuBar& menuBar() { return *menuBar_; }
  Toolbar& toolbar() { return *toolbar_; }
  ImageCanvas& canvas() { return *canvas_; }
  ProviderContainer& container() { return container_; }
  QMenu* contextMenu() const { return contextMenu_; }

 signals:
  void cropModeChanged(bool on);
  void sideBySideChanged(bool shown);
  // Where the export dialog opens once it exists.
  void exportDialogRequested(std::optional<ExportScope> scope);
  // Copying settings changes no published state, yet enables pasting.
  void clipboardChanged();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* buildCentreColumn();
  SelectionStrip* buildSelectionStrip(QWidget* column);
  QWidget* buildWorkspaceRow();
  void installKeyboard();

  // Reactions to the holders.
  void onEditChanged();
  void onSelectedPhotoChanged();
  // The status line says so while a switch shows a photo's picture at hand
  // in place of its developed preview.
  void markStandIn();
  void refreshPreviewNow();
  bool globalKeyHandler(QKeyEvent* event);

  void runBatchAutoEnhanceNow();
  // An edit that would replace other selected photos' own edits waits for
  // the answer.
  void askToReplaceEdits(int count);
  // Crop mode shows the photo whole, the crop left out, and lays the crop
  // overlay over it once such a preview is on screen.
  void showPhotoForCropMode();
  void placeCropOverlay();
  void resetViewTransform();
  void onCanvasDoubleClicked();
  void onCanvasContextMenu(QPoint globalPos);
  void showPastedTo(const QStringList& targets);

  // The editor's coordinators, used nowhere else in the window.
  void startCoordinators();
  QFuture<void> switchEditorTo(const QString& path);
  QFuture<int> runBatchAutoEnhance();
  bool isRenderingThumbnails() const;
  void renderEditedThumbnailsOf(const QStringList& paths);
  void updateOpenPhotoThumbnail(const QString& path);

  ProviderContainer& container_;
  ImageNotifier& image_;
  EditNotifier& edit_;
  FileBrowserNotifier& browser_;
  ResourceMonitor& monitor_;
  EditorSync* sync_ = nullptr;
  EditedThumbnailRenderer* renderer_ = nullptr;
  ViewTransform* viewTransform_ = nullptr;  // shared by the canvas and the crop overlay

  HomeMenuBar* menuBar_ = nullptr;
  QWidget* workspace_ = nullptr;  // the panels, the canvas and its bars
  Toolbar* toolbar_ = nullptr;
  ImageCanvas* canvas_ = nullptr;
  SideBySideView* sideBySide_ = nullptr;  // in the canvas's place while shown
  QWidget* leftPanel_ = nullptr;
  QWidget* rightPanel_ = nullptr;
  QWidget* bottomBars_ = nullptr;  // the toolbar, or the crop toolbar in crop mode
  CropToolbar* cropToolbar_ = nullptr;
  CropOverlayController cropController_;
  QPointer<CropOverlay> cropOverlay_;
  QString cropOverlayPhoto_;  // the photo the overlay was laid over
  StatusMessage* status_ = nullptr;
  KeyboardShortcuts* shortcuts_ = nullptr;
  QPointer<QMenu> contextMenu_;

  double leftPanelWidth_;
  double rightPanelWidth_;
  QTimer previewTimer_;
  bool refreshSkipped_ = false;  // while thumbnails rendered; runs once they are done
  bool cropMode_ = false;
  int openingPhotos_ = 0;
  QString versionText_;
  UrlOpener openUrl_;
  EditParams lastParams_;
  std::optional<QString> lastSelectedPath_;
  std::optional<QString> markedStandIn_;  // the stand-in the status line names
  QString markedText_;
};

}  // namespace brumelin::app
