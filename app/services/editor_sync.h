#pragma once
// Keeps the editor's holders in step: switching the open file carries each
// file's settings along, an edit made while several files are selected goes
// to all of them, and the batch auto-enhance fills the settings of many
// files at once. The main window drives it.

#include <QElapsedTimer>
#include <QFuture>
#include <QObject>
#include <QPromise>
#include <QString>
#include <QTimer>
#include <chrono>
#include <functional>
#include <optional>

#include "models/edit_params.h"
#include "providers/edit_provider.h"
#include "providers/provider_container.h"
#include "services/editor_holders.h"

namespace brumelin::app {

class EditedThumbnailRenderer;
class SwitchPictures;

class EditorSync : public QObject {
  Q_OBJECT

 public:
  // With `pictures`, a switch shows the new photo's picture at hand at once
  // (the image holder's stand-in) while it loads.
  explicit EditorSync(EditorHolders holders, EditedThumbnailRenderer* thumbnails = nullptr,
                      SwitchPictures* pictures = nullptr, QObject* parent = nullptr);

  // The one-click looks every view offers (the main window, its develop
  // panel, full screen): the engine's suggestion for the open photo as one
  // step (a failed suggestion changes nothing, without a word), and black
  // and white on or off. Both go on to the other selected photos'
  // thumbnails.
  static constexpr double blackAndWhiteSaturation = -100.0;
  static bool isBlackAndWhite(const EditParams& params) {
    return params.saturation <= blackAndWhiteSaturation;
  }
  QFuture<void> autoEnhanceOpenPhoto();
  void toggleBlackAndWhite();

  // Saves the settings of the file that was open, takes the new file's own
  // settings (without history), loads it and renders it with them. Completes
  // when the preview is there; the image holder reports any failure. When
  // the load fails, the editor is the shown photo's again: its file,
  // settings and history.
  //
  // A switch that follows the previous one within `keyRepeatPause` (an
  // arrow key held or typed fast) waits that long for the next one before
  // its load starts, and is dropped if one comes: while the keys go on, the
  // pictures at hand show each photo and the engine is not kept busy with
  // photos passed, so that the one stopped at starts loading at once. When
  // the last load took less than the pause, switches load at once instead
  // (a waiting load is replaced by a newer one, as always).
  static constexpr std::chrono::milliseconds keyRepeatPause{150};
  // 0: every switch loads at once (how the benchmark measures the editor
  // without the pause).
  void setKeyRepeatPause(std::chrono::milliseconds pause) { loadPause_.setInterval(pause); }
  QFuture<void> switchToFile(const QString& path);
  // The two halves of a switch, for callers that time the load alone: the
  // settings swap and the load, then the render with the file's settings.
  // `timeLoad` wraps the load itself, once it starts (a switch dropped for a
  // newer one never loads).
  using LoadTimer = std::function<QFuture<void>(const std::function<QFuture<void>()>& load)>;
  QFuture<void> loadFile(const QString& path, const LoadTimer& timeLoad = {});
  QFuture<void> renderLoadedFile(const QString& path);
  bool isSwitching() const { return switching_ > 0; }
  // Runs a change that has already given each selected photo settings of
  // its own (a selective paste), so that the open photo's are not spread
  // over them.
  void withoutSpreading(const std::function<void()>& change) { asSwitch(change); }

  // Auto-enhances either every selected photo on its own (more than one
  // selected) or the open photo, whose result then goes to the whole
  // folder. Completes with the number of photos treated, or fails with the
  // first error.
  QFuture<int> batchAutoEnhance();

  // How many photos of the folder other than the open one the shared
  // auto-enhance would take own edits from (0 in per-photo mode).
  int editsReplacedByBatchAutoEnhance() const;

  // An edit made while several photos are selected goes to all of them;
  // when that would replace edits some of them have of their own, the
  // editor asks first (replaceQuestion) and keeps the edits to the open
  // photo until answered. The answer holds for that multi-selection.
  void answerReplaceQuestion(bool replace);
  bool isAskingToReplace() const { return asking_; }
  static QString replaceQuestionText(int count);

  // The open photo's settings go to its sidecar this long after the last
  // change; with the sidecar store's own coalescing they are on disk about a
  // second after it, so a crash or a kill loses at most that moment.
  static constexpr std::chrono::milliseconds saveDelay{750};

  static QString startedText(int selectedCount);  // 0: the whole folder
  static QString appliedText(int count);
  static QString failedText(const QString& error);

 signals:
  void replaceQuestion(int count);

 private:
  enum class SpreadAnswer { none, replace, keep };

  void syncSelection();
  void forgetAnswerOnNewSelection();
  void restoreShownPhotoAfterFailure(quint64 switchNumber, const QString& path);
  void saveShownPhoto();
  // Runs the change as part of a switch, so that it does not spread to the
  // multi-selection.
  void asSwitch(const std::function<void()>& change);
  QFuture<int> enhanceEach(const QStringList& paths);
  QFuture<void> enhanceFrom(QStringList paths, qsizetype index);
  QFuture<void> restoreOpenPhoto();
  QFuture<int> enhanceShared(const QStringList& folder);
  // Completes with true when the load of this switch may start, with false
  // when a newer switch took its place first.
  QFuture<bool> whenLoadMayStart();
  void finishPausedLoad(bool mayStart);

  EditorHolders holders_;
  EditedThumbnailRenderer* thumbnails_;
  SwitchPictures* pictures_;
  QElapsedTimer sinceLastSwitch_;
  std::optional<qint64> lastLoadTook_;  // ms, of the last load that ran
  QTimer loadPause_;
  std::shared_ptr<QPromise<bool>> pausedLoad_;
  EditParams lastParams_;
  int switching_ = 0;
  quint64 switches_ = 0;
  // The editor of the photo on screen, kept while switches to others are
  // under way.
  std::optional<EditSession> shownSession_;
  QStringList answeredSelection_;
  SpreadAnswer answer_ = SpreadAnswer::none;
  bool asking_ = false;
  QTimer saveTimer_;
};

extern const Provider<EditorSync> editorSyncProvider;

}  // namespace brumelin::app
