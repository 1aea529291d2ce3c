#pragma once
// The workspace's keyboard control: one table from key combinations to
// intents, each with one action. A combination matches only with exactly its
// modifiers among Ctrl, Shift, Alt and Meta (Num Lock and the keypad flag do
// not count), and held keys repeat. While a text field has the focus, keys
// belong to the field.

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

namespace brumelin::app {

class ProviderContainer;

enum class ShortcutIntent {
  openFile,
  exportCurrent,
  undo,
  redo,
  autoEnhance,
  resetAll,
  toggleFullscreen,
  toggleBeforeAfter,
  zoom100,
  fitToWindow,
  zoomIn,
  zoomOut,
  setRating,
  previousPhoto,
  nextPhoto,
  deleteSelected,
  pasteSelected,
  sideBySide,
  leaveSideBySide,
};

struct ShortcutMatch {
  ShortcutIntent intent;
  int rating = 0;  // for setRating: 0 clears, 1 … 10
  bool operator==(const ShortcutMatch&) const = default;
};

// The intent of a key press, if any.
std::optional<ShortcutMatch> shortcutFor(int key, Qt::KeyboardModifiers modifiers);

// The arrows step through the folder's photos: the window takes them
// before the table, with any modifiers.
std::optional<ShortcutIntent> photoStepFor(int key);

// One line of Help › Keyboard Shortcuts: the keys ("Ctrl+Shift+Z / Ctrl+Y")
// and what they do. Made from the key table, the rating digits and the
// arrows, so that the list cannot say other than the keys do.
struct ShortcutListEntry {
  QString keys;
  QString action;
  bool operator==(const ShortcutListEntry&) const = default;
};
QList<ShortcutListEntry> shortcutList();

// A text field keeps its own keys (arrows move its cursor, digits type).
bool isTextField(const QWidget* widget);
// A focused slider keeps the keys that move it (the arrows, Page Up and Down,
// Home, End) and Escape, with which it hands them back to the window.
bool sliderKeepsKey(const QWidget* focus, int key);

// What the window lends the handler.
struct WindowOperations {
  std::function<void()> openFile;
  std::function<void()> exportCurrent;
  std::function<void()> autoEnhance;
  std::function<void()> zoomIn;
  std::function<void()> zoomOut;
  std::function<void()> zoom100;
  std::function<void()> resetZoom;
  std::function<void(int)> setRatingForSelection;
  // Shown on red; longer when a file could not be deleted (`someRemain`).
  std::function<void(const QString& report, bool someRemain)> reportDeleted;
  std::function<void()> pasteSelectedSettings;
  std::function<void()> toggleSideBySide;
  std::function<void()> leaveSideBySide;
};

class KeyboardShortcuts : public QObject {
  Q_OBJECT

 public:
  // Handles the keys typed anywhere in `content`'s window for as long as
  // `content` lives.
  KeyboardShortcuts(QWidget* content, ProviderContainer& container, WindowOperations operations);
  ~KeyboardShortcuts() override;

  // Asks before deleting the multi-selection (two or more) or else the
  // selected photo.
  void confirmAndDelete();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void run(const ShortcutMatch& match);

  QPointer<QWidget> content_;
  ProviderContainer& container_;
  WindowOperations operations_;
};

}  // namespace brumelin::app
