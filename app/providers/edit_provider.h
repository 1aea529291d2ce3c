#pragma once
// The develop settings of the open photo with their undo and redo history,
// plus what lives beside them unpublished: the settings of every visited or
// batch-edited file (never pruned), a one-slot settings clipboard and the
// path of the file whose settings are current.
//
// Given a sidecar store, a file's settings also live in its sidecar: a file
// with no entry in the table takes its sidecar's settings when it is loaded
// or asked for (an export, an edited thumbnail), and every value saved for a
// file goes to its sidecar.
//
// Every edit is a step: the old value goes on the undo stack (the oldest
// falls off past maxHistory), the redo stack empties and the new value is
// published, even when it equals the old one. Steps are never merged, so a
// slider drag makes one step per reported value.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "models/develop_settings_table.h"
#include "models/edit_params.h"
#include "providers/provider_container.h"
#include "providers/state_notifier.h"

namespace brumelin::app {

struct EditState {
  EditParams params{};
  QList<EditParams> undoStack;  // oldest first, at most EditNotifier::maxHistory
  QList<EditParams> redoStack;  // the next one to redo first

  struct Changes {
    std::optional<EditParams> params{};
    std::optional<QList<EditParams>> undoStack{};
    std::optional<QList<EditParams>> redoStack{};
  };
  EditState copyWith(const Changes& changes) const;

  bool canUndo() const { return !undoStack.isEmpty(); }
  bool canRedo() const { return !redoStack.isEmpty(); }
  bool operator==(const EditState&) const = default;
};

class SidecarAccess;

// Other files' settings as they were before a bulk change replaced them;
// undoing the step that made the change puts them back.
using ReplacedSettings = QHash<QString, EditParams>;

// Everything that makes the editor one photo's: its file, settings and
// history, for putting back after a switch that did not happen.
struct EditSession {
  std::optional<QString> filePath;
  EditState state;
  QList<ReplacedSettings> undoReplaced;
  QList<ReplacedSettings> redoReplaced;
};

class EditNotifier : public StateNotifier<EditState> {
  Q_OBJECT

 public:
  static constexpr int maxHistory = 50;

  explicit EditNotifier(QObject* parent = nullptr);
  EditNotifier(SidecarAccess& sidecars, QObject* parent = nullptr);

  // One step to `next`, whatever it is.
  void apply(const EditParams& next);

  void updateExposure(double value) { step({.exposure = value}); }
  void updateBrightness(double value) { step({.brightness = value}); }
  void updateContrast(double value) { step({.contrast = value}); }
  void updateHighlights(double value) { step({.highlights = value}); }
  void updateShadows(double value) { step({.shadows = value}); }
  void updateWhites(double value) { step({.whites = value}); }
  void updateBlacks(double value) { step({.blacks = value}); }
  void updateTemperature(double kelvin) { step({.temperature = kelvin}); }
  void updateTint(double value) { step({.tint = value}); }
  void updateSaturation(double value) { step({.saturation = value}); }
  void updateVibrance(double value) { step({.vibrance = value}); }
  void updateSharpeningAmount(double value) { step({.sharpeningAmount = value}); }
  void updateSharpeningRadius(double value) { step({.sharpeningRadius = value}); }
  void updateSharpeningThreshold(double value) { step({.sharpeningThreshold = value}); }
  void updateLuminanceNR(double value) { step({.luminanceNR = value}); }
  void updateColorNR(double value) { step({.colorNR = value}); }
  void updateClarity(double value) { step({.clarity = value}); }
  void updateTexture(double value) { step({.texture = value}); }
  void updateDehaze(double value) { step({.dehaze = value}); }
  void updateDistortion(double value) { step({.distortion = value}); }
  void updateCaCorrection(double value) { step({.caCorrection = value}); }
  void updateLensVignette(double value) { step({.lensVignette = value}); }
  void updateDefringe(double value) { step({.defringe = value}); }
  void updatePerspectiveH(double value) { step({.perspectiveH = value}); }
  void updatePerspectiveV(double value) { step({.perspectiveV = value}); }
  void updateRotation(double degrees) { step({.rotation = degrees}); }
  void updateFlipH(bool flip) { step({.flipH = flip}); }
  void updateFlipV(bool flip) { step({.flipV = flip}); }
  void updateLensProfile(bool on) { step({.lensProfile = on}); }
  // Empty: the lens the photo's EXIF names.
  void updateLensProfileLens(const QString& lens) { step({.lensProfileLens = lens}); }

  void updateVignette(const VignetteParams& vignette) { step({.vignette = vignette}); }
  void updateGrain(const GrainParams& grain) { step({.grain = grain}); }
  void updateSplitToning(const SplitToning& splitToning) { step({.splitToning = splitToning}); }
  void updateToneCurve(const CurvePoints& toneCurve) { step({.toneCurve = toneCurve}); }
  // Replaces one band.
  void updateHslColor(HslColor color, const HslAdjustment& adjustment);
  // No rectangle removes the crop.
  void updateCrop(std::optional<CropRect> crop);

  // Each sets its section's fields to their defaults and keeps the rest;
  // geometry also drops the flips and the crop.
  void resetLight() { resetSection(EditSection::light); }
  void resetColor() { resetSection(EditSection::color); }
  void resetPresence() { resetSection(EditSection::presence); }
  void resetDetail() { resetSection(EditSection::detail); }
  void resetLensCorrections() { resetSection(EditSection::lensCorrections); }
  void resetGeometry() { resetSection(EditSection::geometry); }
  void resetEffects() { resetSection(EditSection::effects); }
  void resetToneCurve() { resetSection(EditSection::toneCurve); }
  void resetHsl() { resetSection(EditSection::hsl); }
  void resetSplitToning() { resetSection(EditSection::splitToning); }
  void resetAll() { apply(EditParams::defaults()); }

  // The warm "retro" look taken out again: cooler white balance, muted
  // yellows, oranges and reds.
  void removeRetroStyle();
  // The engine's suggestion, with the lift curve on an untouched master.
  void applyAutoEnhance(const EditParams& params);

  void undo();
  void redo();

  // The clipboard keeps the last copied value, even a default one. Pasting
  // with nothing copied does nothing; pasting to files returns how many
  // paths were given (0 with nothing copied) and takes one step at most.
  void copySettings();
  bool hasCopiedSettings() const { return clipboard_.has_value(); }
  void pasteSettings();
  int pasteSettingsToFiles(const QStringList& paths);
  // The same with only the selected parts of the copied settings, each
  // photo keeping the rest of its own.
  void pasteSelectedSettings(const SettingsSelection& selection);
  int pasteSelectedSettingsToFiles(const QStringList& paths, const SettingsSelection& selection);

  void saveSettingsForFile(const QString& path);
  // Stores the current value under the current file, then makes `path`'s
  // stored value (or the defaults) current with an empty history.
  void loadSettingsForFile(const QString& path);
  // The unsaved current value for the current file.
  EditParams paramsForFile(const QString& path) const;
  std::optional<EditParams> cachedParamsFor(const QString& path) const;
  void setParamsForFile(const QString& path, const EditParams& params);
  // Stores without touching the published state; returns paths.size().
  int applyCurrentToFiles(const QStringList& paths);
  void batchAutoAdjust(const QStringList& paths, const EditParams& params);
  // The bulk changes, which undo with the open photo's history: the first
  // stores the current settings for the paths as part of the step just
  // taken (an edit spreading to a multi-selection); the second makes
  // `params` current and stores it for the paths, as one step.
  void spreadLastStepToFiles(const QStringList& paths);
  void applyToFilesAsOneStep(const QStringList& paths, const EditParams& params);
  // How many of the paths, other than the current file, have settings of
  // their own (in this run or in their sidecar) that `params` would replace;
  // without `params`, that anything would.
  int countReplacedEdits(const QStringList& paths,
                         const std::optional<EditParams>& params = std::nullopt) const;

  // Whether the last change was an undo or redo that also put other files'
  // settings back (or replaced them again).
  bool lastChangeMovedOtherFiles() const { return lastChangeMovedOthers_; }

  EditSession session() const;
  // Makes the session's file, settings and history current again; stores
  // nothing anywhere.
  void restoreSession(const EditSession& session);

  const std::optional<QString>& currentFilePath() const { return currentFilePath_; }

  // Saves the current value for the current file, as on leaving it.
  void saveCurrentFile();

 private:
  void step(const EditParams::Changes& changes) { apply(state().params.copyWith(changes)); }
  void resetSection(EditSection section);
  void storeForFiles(const QStringList& paths, const EditParams& params);
  // Records what storing `params` for the other paths replaces, on the
  // latest step.
  void rememberReplaced(const QStringList& paths, const EditParams& params);
  void putBack(const ReplacedSettings& replaced);
  // The history of replaced settings runs beside the published stacks, one
  // entry per step.
  void publishWithHistory(EditState next, QList<ReplacedSettings> undoReplaced,
                          QList<ReplacedSettings> redoReplaced, bool movedOthers = false);
  // The one way into the table: a changed or new value also goes to the sidecar.
  void store(const QString& path, const EditParams& params);
  // Enters a sidecar's settings in the table when the file has no entry.
  std::optional<EditParams> storedOrSidecar(const QString& path) const;

  SidecarAccess* sidecars_ = nullptr;
  // Filled from sidecars on first use, by readers too.
  mutable QHash<QString, EditParams> fileParams_;
  std::optional<EditParams> clipboard_;
  std::optional<QString> currentFilePath_;
  QList<ReplacedSettings> undoReplaced_;
  QList<ReplacedSettings> redoReplaced_;
  bool lastChangeMovedOthers_ = false;
};

extern const Provider<EditNotifier> editProvider;

// The current settings alone, for views that do not care about history:
// notifies only when the value itself changes.
class CurrentEditParamsNotifier : public StateNotifier<EditParams> {
  Q_OBJECT

 public:
  explicit CurrentEditParamsNotifier(EditNotifier& edit, QObject* parent = nullptr);
};

extern const Provider<CurrentEditParamsNotifier> currentEditParamsProvider;

}  // namespace brumelin::app
