#include "services/editor_sync.h"

#include "providers/edit_provider.h"
#include "providers/file_browser_provider.h"
#include "providers/image_provider.h"
#include "providers/processor_provider.h"
#include "services/edited_thumbnail_renderer.h"
#include "services/switch_pictures.h"
#include "utils/auto_curve.h"
#include "utils/future_chain.h"

namespace brumelin::app {

EditorSync::EditorSync(EditorHolders holders, EditedThumbnailRenderer* thumbnails,
                       SwitchPictures* pictures, QObject* parent)
    : QObject(parent),
      holders_(holders),
      thumbnails_(thumbnails),
      pictures_(pictures),
      lastParams_(holders.edit.state().params) {
  loadPause_.setSingleShot(true);
  loadPause_.setInterval(keyRepeatPause);
  connect(&loadPause_, &QTimer::timeout, this, [this] {
    if (pausedLoad_) finishPausedLoad(true);
  });
  connect(&holders_.edit, &StateHolder::changed, this, &EditorSync::syncSelection);
  connect(&holders_.browser, &StateHolder::changed, this, &EditorSync::forgetAnswerOnNewSelection);
  saveTimer_.setSingleShot(true);
  saveTimer_.setInterval(saveDelay);
  connect(&saveTimer_, &QTimer::timeout, this, &EditorSync::saveShownPhoto);
}

void EditorSync::saveShownPhoto() {
  EditNotifier& edit = holders_.edit;
  // Settings shown for a photo still loading are not that photo's yet: a
  // load that fails gives the editor back to the one on screen.
  if (edit.currentFilePath() && edit.currentFilePath() == holders_.image.state().filePath)
    edit.saveCurrentFile();
}

void EditorSync::syncSelection() {
  const EditParams& now = holders_.edit.state().params;
  if (now == lastParams_) return;
  lastParams_ = now;
  saveTimer_.start();
  // Settings swapped in for another photo, or edits with nothing open, are
  // not edits of the selection; an undo that put the others' settings back
  // must not overwrite them again.
  if (isSwitching() || !holders_.image.state().hasOpenPhoto()) return;
  EditNotifier& edit = holders_.edit;
  if (edit.lastChangeMovedOtherFiles()) return;
  const QStringList& selected = holders_.browser.state().multiSelected;
  if (selected.size() < 2 || asking_ || answer_ == SpreadAnswer::keep) return;
  if (answer_ == SpreadAnswer::none) {
    if (const int replaced = edit.countReplacedEdits(selected, now); replaced > 0) {
      asking_ = true;
      answeredSelection_ = selected;
      emit replaceQuestion(replaced);
      return;
    }
  }
  edit.spreadLastStepToFiles(selected);
}

void EditorSync::answerReplaceQuestion(bool replace) {
  if (!asking_) return;
  asking_ = false;
  answer_ = replace ? SpreadAnswer::replace : SpreadAnswer::keep;
  const QStringList& selected = holders_.browser.state().multiSelected;
  // The edits made while the question was open go along with the last one.
  if (replace && selected == answeredSelection_ && holders_.image.state().hasOpenPhoto())
    holders_.edit.spreadLastStepToFiles(selected);
}

void EditorSync::forgetAnswerOnNewSelection() {
  if (holders_.browser.state().multiSelected == answeredSelection_) return;
  answeredSelection_.clear();
  answer_ = SpreadAnswer::none;
  asking_ = false;
}

QString EditorSync::replaceQuestionText(int count) {
  return count == 1 ? QStringLiteral("Replace the edits of 1 photo?")
                    : QStringLiteral("Replace the edits of %1 photos?").arg(count);
}

void EditorSync::asSwitch(const std::function<void()>& change) {
  ++switching_;
  change();
  --switching_;
}

QFuture<void> EditorSync::switchToFile(const QString& path) {
  return andThen(loadFile(path), this, [this, path] { return renderLoadedFile(path); });
}

QFuture<void> EditorSync::loadFile(const QString& path, const LoadTimer& timeLoad) {
  EditNotifier& edit = holders_.edit;
  // The first of a run of switches keeps the editor of the photo on screen.
  if (!shownSession_ && edit.currentFilePath() == holders_.image.state().filePath)
    shownSession_ = edit.session();
  const quint64 switchNumber = ++switches_;
  // Loading the new file's settings first files the open one's away.
  asSwitch([&] { edit.loadSettingsForFile(path); });
  holders_.image.expect(
      path, pictures_ ? pictures_->pictureFor(path)
                      : QtFuture::makeReadyFuture<std::optional<StandInPicture>>(std::nullopt));
  return andThen(whenLoadMayStart(), this, [this, switchNumber, path, timeLoad](bool mayStart) {
    if (!mayStart) return QtFuture::makeReadyFuture();
    const auto load = [this, path] { return holders_.image.loadImage(path); };
    auto took = std::make_shared<QElapsedTimer>();
    took->start();
    QFuture<void> loaded = timeLoad ? timeLoad(load) : load();
    afterwards(loaded, this, [this, took] { lastLoadTook_ = took->elapsed(); });
    return andThen(loaded, this, [this, switchNumber, path] {
      restoreShownPhotoAfterFailure(switchNumber, path);
      return QtFuture::makeReadyFuture();
    });
  });
}

QFuture<bool> EditorSync::whenLoadMayStart() {
  // Photos that load faster than the pause are each loaded at once: the
  // engine keeps up with the keys, and the one stopped at waits at most for
  // the load under way. Until a load has been timed they count as slow.
  const bool slowLoads = !lastLoadTook_ || *lastLoadTook_ >= loadPause_.interval();
  const bool inARun =
      slowLoads && sinceLastSwitch_.isValid() && sinceLastSwitch_.elapsed() < loadPause_.interval();
  sinceLastSwitch_.start();
  if (pausedLoad_) finishPausedLoad(false);
  if (!inARun) return QtFuture::makeReadyFuture(true);
  pausedLoad_ = std::make_shared<QPromise<bool>>();
  pausedLoad_->start();
  loadPause_.start();
  return pausedLoad_->future();
}

void EditorSync::finishPausedLoad(bool mayStart) {
  const std::shared_ptr<QPromise<bool>> paused = std::exchange(pausedLoad_, nullptr);
  paused->addResult(mayStart);
  paused->finish();
}

void EditorSync::restoreShownPhotoAfterFailure(quint64 switchNumber, const QString& path) {
  // A switch overtaken by a newer one leaves the decision to that one.
  if (switchNumber != switches_) return;
  const std::optional<EditSession> shown = std::exchange(shownSession_, std::nullopt);
  const std::optional<QString>& onScreen = holders_.image.state().filePath;
  if (onScreen == path) return;
  // The photo on screen is still an earlier one: so is the editor, and
  // nothing made for the photo that failed stays behind. A photo that came
  // on screen during the run of switches has no history yet.
  EditNotifier& edit = holders_.edit;
  EditSession back;
  if (shown && shown->filePath == onScreen) {
    back = *shown;
  } else {
    back.filePath = onScreen;
    back.state.params = onScreen ? edit.paramsForFile(*onScreen) : EditParams::defaults();
  }
  asSwitch([&] { edit.restoreSession(back); });
  lastParams_ = edit.state().params;
}

QFuture<void> EditorSync::renderLoadedFile(const QString& path) {
  ImageNotifier& image = holders_.image;
  // A photo that failed to load leaves the previous one on screen; its
  // preview must not be rendered with the new file's settings.
  if (image.state().filePath != path) return QtFuture::makeReadyFuture();
  return image.refreshPreview(holders_.edit.paramsForFile(path));
}

QFuture<void> EditorSync::autoEnhanceOpenPhoto() {
  if (!holders_.image.state().hasOpenPhoto()) return QtFuture::makeReadyFuture();
  return settle(
      holders_.image.runAutoEnhance(), this,
      [this](const EditParams& suggested) {
        holders_.edit.applyAutoEnhance(suggested);
        if (thumbnails_) thumbnails_->refreshOtherSelected();
      },
      [](const std::exception_ptr&) {});
}

void EditorSync::toggleBlackAndWhite() {
  EditNotifier& edit = holders_.edit;
  edit.updateSaturation(isBlackAndWhite(edit.state().params) ? 0.0 : blackAndWhiteSaturation);
  if (thumbnails_) thumbnails_->refreshOtherSelected();
}

QFuture<int> EditorSync::batchAutoEnhance() {
  const QStringList selected = holders_.browser.state().multiSelected;
  if (selected.size() > 1) return enhanceEach(selected);
  return enhanceShared(holders_.browser.state().files);
}

QFuture<int> EditorSync::enhanceEach(const QStringList& paths) {
  auto failure = std::make_shared<std::exception_ptr>();
  // The loop replaced the engine's photo, so the open one goes back in even
  // when a photo failed; the failure is reported after that.
  QFuture<void> enhanced = settle(
      enhanceFrom(paths, 0), this, [] {},
      [failure](std::exception_ptr error) { *failure = error; });
  return andThen(andThen(enhanced, this, [this] { return restoreOpenPhoto(); }), this,
                 [failure, count = int(paths.size())] {
                   if (*failure) return QtFuture::makeExceptionalFuture<int>(*failure);
                   return QtFuture::makeReadyFuture(count);
                 });
}

QFuture<void> EditorSync::enhanceFrom(QStringList paths, qsizetype index) {
  if (index == paths.size()) return QtFuture::makeReadyFuture();
  const QString path = paths[index];
  // The suggestion is made from the photo as loaded, before any settings.
  QFuture<EditParams> suggested = holders_.engine.withPhoto<EditParams>(
      path, ImageNotifier::loadPreviewScale, EditParams::defaults(),
      [](IsolateProcessor& processor) { return processor.runAutoEnhance(); });
  return andThen(suggested, this,
                 [this, paths = std::move(paths), index, path](const EditParams& params) {
                   holders_.edit.setParamsForFile(path, withAutoLiftCurve(params));
                   return enhanceFrom(paths, index + 1);
                 });
}

QFuture<void> EditorSync::restoreOpenPhoto() {
  const std::optional<QString> open = holders_.image.state().filePath;
  if (!open) return QtFuture::makeReadyFuture();
  EditNotifier& edit = holders_.edit;
  const std::optional<EditParams> stored = edit.cachedParamsFor(*open);
  if (stored && *stored != edit.state().params) asSwitch([&] { edit.apply(*stored); });
  // The engine service puts the open photo back before rendering it.
  return holders_.image.refreshPreview(stored.value_or(edit.state().params));
}

QFuture<int> EditorSync::enhanceShared(const QStringList& folder) {
  return andThen(holders_.engine.runAutoEnhance(), this, [this, folder](const EditParams& params) {
    // One step: undoing it gives every photo of the folder its settings back.
    holders_.edit.applyToFilesAsOneStep(folder, withAutoLiftCurve(params));
    return QtFuture::makeReadyFuture(int(folder.size()));
  });
}

int EditorSync::editsReplacedByBatchAutoEnhance() const {
  const FileBrowserState& browser = holders_.browser.state();
  if (browser.hasMultiSelection()) return 0;  // per-photo mode
  return holders_.edit.countReplacedEdits(browser.files);
}

QString EditorSync::startedText(int selectedCount) {
  if (selectedCount > 1)
    return QStringLiteral("Auto-enhancing %1 selected photos…").arg(selectedCount);
  return QStringLiteral("Auto-enhancing…");
}

QString EditorSync::appliedText(int count) {
  return QStringLiteral("Auto applied to %1 photos").arg(count);
}

QString EditorSync::failedText(const QString& error) {
  return QStringLiteral("Auto failed: ") + error;
}

const Provider<EditorSync> editorSyncProvider{[](ProviderContainer& c) {
  return std::make_unique<EditorSync>(
      EditorHolders{c.read(processorProvider), c.read(imageProvider), c.read(editProvider),
                    c.read(fileBrowserProvider)},
      &c.read(editedThumbnailRendererProvider), &c.read(switchPicturesProvider));
}};

}  // namespace brumelin::app
