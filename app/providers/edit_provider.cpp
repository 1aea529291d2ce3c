/*
 * Keeps the open photo's settings with their undo history, and the stored settings of other files,
 * which are written through to sidecars when they change. Edits to the open photo go through apply
 * and publishWithHistory; settings for files go through store. The live state and the stored entry
 * of the open photo are separate, and saveCurrentFile copies the first to the second. Each undo or
 * redo step has a matching entry in undoReplaced_ or redoReplaced_ with the settings it replaced
 * in other files, so stacks and lists must change together.
 */
#include "providers/edit_provider.h"

#include "models/develop_settings_table.h"
#include "providers/sidecar_access.h"
#include "utils/auto_curve.h"

namespace brumelin::app {

EditState EditState::copyWith(const Changes& changes) const {
  // An empty stack counts as given and clears the history; only an unset one keeps the current
  // stack.
  return {changes.params.value_or(params), changes.undoStack.value_or(undoStack),
          changes.redoStack.value_or(redoStack)};
}

EditNotifier::EditNotifier(QObject* parent) : StateNotifier({}, parent) {}

// Only the address is kept, so sidecars must outlive the notifier.
EditNotifier::EditNotifier(SidecarAccess& sidecars, QObject* parent)
    : StateNotifier({}, parent), sidecars_(&sidecars) {}

// Makes next current and pushes the old settings on the undo stack, with an empty replaced entry
// beside them. Redo is dropped, since its steps no longer follow from the new state. A step is
// added even if next equals the current settings.
void EditNotifier::apply(const EditParams& next) {
  QList<EditParams> undoStack = state().undoStack;
  undoStack.append(state().params);
  QList<ReplacedSettings> undoReplaced = undoReplaced_;
  undoReplaced.append(ReplacedSettings());
  publishWithHistory({next, std::move(undoStack), {}}, std::move(undoReplaced), {});
}

void EditNotifier::publishWithHistory(EditState next, QList<ReplacedSettings> undoReplaced,
                                      QList<ReplacedSettings> redoReplaced, bool movedOthers) {
  // The oldest steps go first, from both lists at once; trimming only one would pair steps with
  // other steps' files.
  while (next.undoStack.size() > maxHistory) {
    next.undoStack.removeFirst();
    undoReplaced.removeFirst();
  }
  // Set before publishing, so that whatever reacts to the new state finds lists that match it.
  undoReplaced_ = std::move(undoReplaced);
  redoReplaced_ = std::move(redoReplaced);
  lastChangeMovedOthers_ = movedOthers;
  publish(std::move(next));
}

void EditNotifier::updateHslColor(HslColor color, const HslAdjustment& adjustment) {
  step({.hsl = state().params.hsl.withColor(color, adjustment)});
}

void EditNotifier::updateCrop(std::optional<CropRect> crop) {
  // An empty crop alone would look like a change that leaves the crop as it is; clearCrop marks it
  // as a removal.
  step({.crop = crop, .clearCrop = !crop});
}

void EditNotifier::resetSection(EditSection section) {
  apply(withSectionDefaults(state().params, section));
}

void EditNotifier::removeRetroStyle() {
  const HslParams& hsl = state().params.hsl;
  // These values replace the current ones rather than add to them: a saturation of 30 becomes -10,
  // not 20. Parts not named, such as red's hue, stay.
  step({.temperature = 4200,
        .tint = 12,
        .saturation = -10,
        .vibrance = 5,
        .hsl = hsl.copyWith({
            .red = hsl.red.copyWith({.saturation = -15}),
            .orange = hsl.orange.copyWith({.hue = 10, .saturation = -40}),
            .yellow = hsl.yellow.copyWith({.hue = 15, .saturation = -60}),
        })});
}

// The curve is worked out from the settings passed in, not the current ones, and lands in the same
// undo step as they do.
void EditNotifier::applyAutoEnhance(const EditParams& params) { apply(withAutoLiftCurve(params)); }

// The newest undo step is last and the nearest redo step first. With undo [A, B] and C current,
// undoing leaves undo [A], makes B current and puts C at the front of redo.
void EditNotifier::undo() {
  if (!state().canUndo()) return;
  EditState next = state();
  next.redoStack.prepend(next.params);
  next.params = next.undoStack.takeLast();
  QList<ReplacedSettings> undoReplaced = undoReplaced_;
  QList<ReplacedSettings> redoReplaced = redoReplaced_;
  const ReplacedSettings replaced = undoReplaced.takeLast();
  putBack(replaced);
  // The entry moves over unchanged: redo needs only its file paths, and the next undo needs the
  // earlier settings it still holds.
  redoReplaced.prepend(replaced);
  publishWithHistory(std::move(next), std::move(undoReplaced), std::move(redoReplaced),
                     !replaced.isEmpty());
}

void EditNotifier::redo() {
  if (!state().canRedo()) return;
  EditState next = state();
  next.undoStack.append(next.params);
  next.params = next.redoStack.takeFirst();
  QList<ReplacedSettings> undoReplaced = undoReplaced_;
  QList<ReplacedSettings> redoReplaced = redoReplaced_;
  const ReplacedSettings replaced = redoReplaced.takeFirst();
  // The step gave every one of those files the settings it makes current.
  storeForFiles(replaced.keys(), next.params);
  undoReplaced.append(replaced);
  publishWithHistory(std::move(next), std::move(undoReplaced), std::move(redoReplaced),
                     !replaced.isEmpty());
}

void EditNotifier::putBack(const ReplacedSettings& replaced) {
  for (auto it = replaced.constBegin(); it != replaced.constEnd(); ++it)
    store(it.key(), it.value());
}

void EditNotifier::copySettings() { clipboard_ = state().params; }

void EditNotifier::pasteSettings() {
  if (!clipboard_) return;
  // Stores the paste at once instead of waiting for saveCurrentFile. A later undo changes only the
  // live state, and the stored entry follows at the next save.
  if (currentFilePath_) store(*currentFilePath_, *clipboard_);
  apply(*clipboard_);
}

int EditNotifier::pasteSettingsToFiles(const QStringList& paths) {
  if (!clipboard_) return 0;
  storeForFiles(paths, *clipboard_);
  // The open photo also needs its live state changed, or the next saveCurrentFile would write the
  // old settings over the paste.
  if (currentFilePath_ && paths.contains(*currentFilePath_)) apply(*clipboard_);
  return int(paths.size());
}

void EditNotifier::pasteSelectedSettings(const SettingsSelection& selection) {
  if (!clipboard_) return;
  const EditParams pasted = withSectionsFrom(state().params, *clipboard_, selection);
  if (currentFilePath_) store(*currentFilePath_, pasted);
  apply(pasted);
}

int EditNotifier::pasteSelectedSettingsToFiles(const QStringList& paths,
                                               const SettingsSelection& selection) {
  if (!clipboard_) return 0;
  std::optional<EditParams> current;
  for (const QString& path : paths) {
    // Each file keeps its own settings in the sections not selected, so the merge is done per
    // file. For the open photo paramsForFile gives the live state, which may be newer than the
    // stored entry.
    const EditParams pasted = withSectionsFrom(paramsForFile(path), *clipboard_, selection);
    store(path, pasted);
    if (path == currentFilePath_) current = pasted;
  }
  // Applied once after the loop, so the open photo gets a single undo step even if its path is
  // listed twice.
  if (current) apply(*current);
  return int(paths.size());
}

void EditNotifier::saveSettingsForFile(const QString& path) { store(path, state().params); }

void EditNotifier::saveCurrentFile() {
  if (currentFilePath_) saveSettingsForFile(*currentFilePath_);
}

void EditNotifier::loadSettingsForFile(const QString& path) {
  // Must come before the path changes, or the old photo's settings would be saved under the new
  // path. The new photo starts with empty stacks, so undo never crosses from one photo to another.
  saveCurrentFile();
  currentFilePath_ = path;
  publishWithHistory({storedOrSidecar(path).value_or(EditParams::defaults()), {}, {}}, {}, {});
}

EditSession EditNotifier::session() const {
  return {currentFilePath_, state(), undoReplaced_, redoReplaced_};
}

// Restores the replaced lists along with the state, as the stacks are useless without their
// matching entries. Nothing is saved or loaded here, so the photo open before must be saved first
// if its edits are to be kept.
void EditNotifier::restoreSession(const EditSession& session) {
  currentFilePath_ = session.filePath;
  publishWithHistory(session.state, session.undoReplaced, session.redoReplaced);
}

std::optional<EditParams> EditNotifier::storedOrSidecar(const QString& path) const {
  if (const auto found = fileParams_.constFind(path); found != fileParams_.constEnd())
    return *found;
  if (!sidecars_) return std::nullopt;
  const SidecarContents sidecar = sidecars_->readSettings(path);
  // No entry is made for a file without settings, so its sidecar is asked again next time.
  if (!sidecar.hasSettings) return std::nullopt;
  // Entered as on disk, so that saving them unchanged writes nothing.
  fileParams_.insert(path, sidecar.params);
  return sidecar.params;
}

EditParams EditNotifier::paramsForFile(const QString& path) const {
  if (path == currentFilePath_) return state().params;
  return storedOrSidecar(path).value_or(EditParams::defaults());
}

// May read the sidecar and cache the result. For the open photo this is the stored entry, not the
// live state that paramsForFile returns.
std::optional<EditParams> EditNotifier::cachedParamsFor(const QString& path) const {
  return storedOrSidecar(path);
}

void EditNotifier::setParamsForFile(const QString& path, const EditParams& params) {
  store(path, params);
}

// Adds no undo step and records no replaced settings, unlike spreadLastStepToFiles.
int EditNotifier::applyCurrentToFiles(const QStringList& paths) {
  storeForFiles(paths, state().params);
  return int(paths.size());
}

void EditNotifier::batchAutoAdjust(const QStringList& paths, const EditParams& params) {
  storeForFiles(paths, params);
}

void EditNotifier::spreadLastStepToFiles(const QStringList& paths) {
  // Has to run before the store, while paramsForFile still returns the old settings.
  rememberReplaced(paths, state().params);
  storeForFiles(paths, state().params);
}

void EditNotifier::applyToFilesAsOneStep(const QStringList& paths, const EditParams& params) {
  // Comes first because it adds the replaced entry that the spread then fills.
  apply(params);
  spreadLastStepToFiles(paths);
}

void EditNotifier::rememberReplaced(const QStringList& paths, const EditParams& params) {
  if (undoReplaced_.isEmpty()) return;  // no step to undo it with
  ReplacedSettings& replaced = undoReplaced_.last();
  for (const QString& path : paths) {
    // The open photo is undone through the undo stack. A file already recorded keeps its first
    // entry, so spreading the same step twice still undoes to the settings before it.
    if (path == currentFilePath_ || replaced.contains(path)) continue;
    const EditParams before = paramsForFile(path);
    // Files that already had these settings are left out, so undo and redo don't touch them.
    if (before != params) replaced.insert(path, before);
  }
}

int EditNotifier::countReplacedEdits(const QStringList& paths,
                                     const std::optional<EditParams>& params) const {
  int count = 0;
  for (const QString& path : paths) {
    if (path == currentFilePath_) continue;
    const std::optional<EditParams> own = storedOrSidecar(path);
    // Counts files whose own edits would be lost. Without params there is nothing to match, so
    // every file with settings other than the defaults counts.
    if (own && *own != EditParams::defaults() && own != params) ++count;
  }
  return count;
}

void EditNotifier::storeForFiles(const QStringList& paths, const EditParams& params) {
  for (const QString& path : paths) store(path, params);
}

void EditNotifier::store(const QString& path, const EditParams& params) {
  const auto found = fileParams_.constFind(path);
  // Decided before the insert, which would make the entry equal to params. A file with no entry
  // counts as changed and is written.
  const bool changed = found == fileParams_.constEnd() || *found != params;
  fileParams_.insert(path, params);
  if (changed && sidecars_) sidecars_->writeSettings(path, params);
}

const Provider<EditNotifier> editProvider{
    [](ProviderContainer& c) {
      return std::make_unique<EditNotifier>(c.read(sidecarAccessProvider));
    },
    // Quitting saves the open photo's settings as leaving it would.
    [](EditNotifier& edit) { edit.saveCurrentFile(); }};

CurrentEditParamsNotifier::CurrentEditParamsNotifier(EditNotifier& edit, QObject* parent)
    : StateNotifier(edit.state().params, parent) {
  // The constructor takes the current params itself, since the signal reports only later changes.
  // Passing this as context ends the connection when this notifier is destroyed.
  connect(&edit, &StateHolder::changed, this, [this, &edit] {
    // EditNotifier also publishes when only its history differs, as when equal settings are
    // applied; listeners here are spared those.
    if (edit.state().params != state()) publish(edit.state().params);
  });
}

const Provider<CurrentEditParamsNotifier> currentEditParamsProvider{[](ProviderContainer& c) {
  return std::make_unique<CurrentEditParamsNotifier>(c.read(editProvider));
}};

}  // namespace brumelin::app
