/*
 * Turns key presses in the workspace window into actions, by way of one table of key combinations.
 * An event filter on the whole application drops presses that belong to another window, a modal
 * overlay, a text field or a focused slider, looks up the rest and runs the matching intent on the
 * providers or on the operations lent by the window. The same table yields the help list, so a new
 * row shows up there as well. Plain digits and the arrows stand outside the table and are handled
 * by code of their own.
 */
#include "screens/keyboard_shortcuts.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <algorithm>
#include <array>

#include "providers/edit_provider.h"
#include "providers/file_browser_provider.h"
#include "providers/fullscreen_provider.h"
#include "providers/image_provider.h"
#include "providers/selection_targets.h"
#include "utils/future_chain.h"
#include "widgets/dialogs/delete_confirmation.h"
#include "widgets/dialogs/modal_overlay.h"
#include "widgets/file_browser/browser_texts.h"

namespace brumelin::app {
namespace {

// The modifiers that take part in matching. Qt also sets a keypad flag on keypad keys, and the
// lookup compares modifiers for equality, so without this mask Ctrl and the keypad's plus would
// match no row.
constexpr Qt::KeyboardModifiers kCounted =
    Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier;
constexpr Qt::KeyboardModifiers kNone = Qt::NoModifier;
constexpr Qt::KeyboardModifiers kCtrl = Qt::ControlModifier;
constexpr Qt::KeyboardModifiers kShift = Qt::ShiftModifier;
constexpr Qt::KeyboardModifiers kCtrlShift = Qt::ControlModifier | Qt::ShiftModifier;

// One row of the table. The modifiers may only use bits of kCounted, or the row can never match.
// Row order matters to the help list: the first row of an intent fixes its place and its first
// key, and a Shift spelling must come after the row it varies.
struct KeyBinding {
  int key;
  Qt::KeyboardModifiers modifiers;
  ShortcutMatch match;
};

// Shift+1 arrives as "!" on most layouts and as 1 with Shift on others; "+"
// needs Shift on most layouts, so Ctrl++ is accepted with or without it.
const std::array kBindings{
    KeyBinding{Qt::Key_O, kCtrl, {ShortcutIntent::openFile}},
    KeyBinding{Qt::Key_S, kCtrl, {ShortcutIntent::exportCurrent}},
    KeyBinding{Qt::Key_Z, kCtrl, {ShortcutIntent::undo}},
    KeyBinding{Qt::Key_Z, kCtrlShift, {ShortcutIntent::redo}},
    KeyBinding{Qt::Key_Y, kCtrl, {ShortcutIntent::redo}},
    KeyBinding{Qt::Key_V, kCtrlShift, {ShortcutIntent::pasteSelected}},
    KeyBinding{Qt::Key_E, kCtrl, {ShortcutIntent::autoEnhance}},
    KeyBinding{Qt::Key_R, kCtrl, {ShortcutIntent::resetAll}},
    KeyBinding{Qt::Key_F11, kNone, {ShortcutIntent::toggleFullscreen}},
    KeyBinding{Qt::Key_Backslash, kNone, {ShortcutIntent::toggleBeforeAfter}},
    KeyBinding{Qt::Key_Z, kNone, {ShortcutIntent::zoom100}},
    KeyBinding{Qt::Key_F, kNone, {ShortcutIntent::fitToWindow}},
    KeyBinding{Qt::Key_Equal, kCtrl, {ShortcutIntent::zoomIn}},
    KeyBinding{Qt::Key_Plus, kCtrl, {ShortcutIntent::zoomIn}},
    KeyBinding{Qt::Key_Plus, kCtrlShift, {ShortcutIntent::zoomIn}},
    KeyBinding{Qt::Key_Minus, kCtrl, {ShortcutIntent::zoomOut}},
    KeyBinding{Qt::Key_1, kShift, {ShortcutIntent::setRating, 10}},
    KeyBinding{Qt::Key_Exclam, kShift, {ShortcutIntent::setRating, 10}},
    KeyBinding{Qt::Key_Delete, kNone, {ShortcutIntent::deleteSelected}},
    KeyBinding{Qt::Key_C, kNone, {ShortcutIntent::sideBySide}},
    KeyBinding{Qt::Key_Escape, kNone, {ShortcutIntent::leaveSideBySide}},
};

// Takes the whole match because the rating changes the text: 0 gives "Clear the rating", 10 gives
// "Rate 10". The switch has no default, so that a compiler can warn about an intent without a
// text.
QString actionText(const ShortcutMatch& match) {
  switch (match.intent) {
    case ShortcutIntent::openFile:
      return QStringLiteral("Open a file");
    case ShortcutIntent::exportCurrent:
      return QStringLiteral("Export the photo on screen");
    case ShortcutIntent::undo:
      return QStringLiteral("Undo");
    case ShortcutIntent::redo:
      return QStringLiteral("Redo");
    case ShortcutIntent::autoEnhance:
      return QStringLiteral("Auto enhance");
    case ShortcutIntent::resetAll:
      return QStringLiteral("Reset all adjustments");
    case ShortcutIntent::toggleFullscreen:
      return QStringLiteral("Full screen");
    case ShortcutIntent::toggleBeforeAfter:
      return QStringLiteral("Compare with the original");
    case ShortcutIntent::zoom100:
      return QStringLiteral("100% zoom");
    case ShortcutIntent::fitToWindow:
      return QStringLiteral("Fit to window");
    case ShortcutIntent::zoomIn:
      return QStringLiteral("Zoom in");
    case ShortcutIntent::zoomOut:
      return QStringLiteral("Zoom out");
    case ShortcutIntent::setRating:
      return match.rating == 0 ? QStringLiteral("Clear the rating")
                               : QStringLiteral("Rate %1").arg(match.rating);
    case ShortcutIntent::previousPhoto:
      return QStringLiteral("Previous photo");
    case ShortcutIntent::nextPhoto:
      return QStringLiteral("Next photo");
    case ShortcutIntent::deleteSelected:
      return QStringLiteral("Delete the selected photos");
    case ShortcutIntent::pasteSelected:
      return QStringLiteral("Paste selected settings");
    case ShortcutIntent::sideBySide:
      return QStringLiteral("Two selected photos side by side");
    case ShortcutIntent::leaveSideBySide:
      return QStringLiteral("Leave the side-by-side view");
  }
  return {};
}

// Portable text reads the same on every platform, such as "Ctrl+Shift+Z", where the native form
// would use symbols on macOS.
QString keyText(int key, Qt::KeyboardModifiers modifiers) {
  return QKeySequence(QKeyCombination(modifiers, Qt::Key(key)))
      .toString(QKeySequence::PortableText);
}

// Shift added to a combination already listed for the same intent is another
// layout's way of typing it ("Ctrl+Shift++", "Shift+!"), not another key.
bool isLayoutSpelling(const KeyBinding& binding, const QList<const KeyBinding*>& listed) {
  // Shift alone does not hide a row: Ctrl+Shift+Z is kept, as no redo row is listed before it,
  // while Shift+! is dropped because Shift+1 already stands for rating 10.
  return (binding.modifiers & kShift) && std::ranges::any_of(listed, [&](const KeyBinding* other) {
           return other->match == binding.match;
         });
}

}  // namespace

// The arrows have no row in the table, so shortcutFor finds nothing for them and the event filter
// lets them pass. Modifiers are not asked for, so Ctrl+Left counts as Left.
std::optional<ShortcutIntent> photoStepFor(int key) {
  if (key == Qt::Key_Left) return ShortcutIntent::previousPhoto;
  if (key == Qt::Key_Right) return ShortcutIntent::nextPhoto;
  return std::nullopt;
}

QList<ShortcutListEntry> shortcutList() {
  QList<ShortcutListEntry> entries;
  // Runs parallel to entries during the loop: the binding at an index is the first one of the
  // entry at the same index. Both must grow together.
  QList<const KeyBinding*> listed;
  for (const KeyBinding& binding : kBindings) {
    if (isLayoutSpelling(binding, listed)) continue;
    const QString keys = keyText(binding.key, binding.modifiers);
    const auto same = std::ranges::find_if(
        listed, [&](const KeyBinding* other) { return other->match == binding.match; });
    if (same != listed.end()) {
      // A further key for a listed action joins its line. For zooming in, "Ctrl+=" becomes "Ctrl+=
      // / Ctrl++", and the Shift spelling that follows was already skipped above.
      entries[same - listed.begin()].keys += QStringLiteral(" / ") + keys;
      continue;
    }
    listed.append(&binding);
    entries.append({keys, actionText(binding.match)});
  }
  // The keys outside the table are added by hand, after the loop, so that they do not upset the
  // shared indexes. A change to the digits in shortcutFor or to photoStepFor has to be repeated
  // here.
  entries.append({QStringLiteral("1 … 9"), QStringLiteral("Rate 1 to 9")});
  entries.append({QStringLiteral("0"), actionText({ShortcutIntent::setRating, 0})});
  entries.append({keyText(Qt::Key_Left, kNone), actionText({ShortcutIntent::previousPhoto})});
  entries.append({keyText(Qt::Key_Right, kNone), actionText({ShortcutIntent::nextPhoto})});
  return entries;
}

std::optional<ShortcutMatch> shortcutFor(int key, Qt::KeyboardModifiers modifiers) {
  const Qt::KeyboardModifiers held = modifiers & kCounted;
  // Qt numbers the digit keys in sequence, so the difference is the rating itself: Key_5 gives 5
  // and Key_0 gives 0, which clears. A digit with a modifier goes on to the table, where Shift+1
  // means 10.
  if (key >= Qt::Key_0 && key <= Qt::Key_9 && held == kNone)
    return ShortcutMatch{ShortcutIntent::setRating, key - Qt::Key_0};
  // The modifiers must be equal, not merely contained, so Ctrl+Shift+Z finds redo and not the undo
  // row above it.
  for (const KeyBinding& binding : kBindings)
    if (binding.key == key && binding.modifiers == held) return binding.match;
  return std::nullopt;
}

// A null widget gives false, since qobject_cast passes null through. The event filter relies on
// this when nothing has the focus.
bool isTextField(const QWidget* widget) {
  return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget) ||
         qobject_cast<const QTextEdit*>(widget) || qobject_cast<const QPlainTextEdit*>(widget);
}

// Looks at the key alone, so an arrow with Ctrl is kept too. Other keys, such as Z or the digits,
// still work as shortcuts while a slider has the focus. Null gives false.
bool sliderKeepsKey(const QWidget* focus, int key) {
  if (!qobject_cast<const QAbstractSlider*>(focus)) return false;
  switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Escape:
      return true;
    default:
      return false;
  }
}

KeyboardShortcuts::KeyboardShortcuts(QWidget* content, ProviderContainer& container,
                                     WindowOperations operations)
    : QObject(content),
      content_(content),
      container_(container),
      operations_(std::move(operations)) {
  // Key events go to whichever widget has the focus, so only a filter on the application sees them
  // all before delivery.
  qApp->installEventFilter(this);
  // The content can take the focus by click or Tab, and takes it at once, so that a press has a
  // widget to go to from the start.
  content->setFocusPolicy(Qt::StrongFocus);
  content->setFocus();
}

// The filter goes while the members still exist, because eventFilter reads them.
KeyboardShortcuts::~KeyboardShortcuts() { qApp->removeEventFilter(this); }

// False hands the event on untouched and true consumes it. Every test for someone else's claim to
// the key comes before the lookup, so a claimed key never runs an action.
bool KeyboardShortcuts::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress || !content_) return false;
  auto* receiver = qobject_cast<QWidget*>(watched);
  // The filter sees the events of every object in the application, including the window object
  // that a press passes through before it reaches a widget. Presses in another top-level window
  // are left to that window.
  if (!receiver || receiver->window() != content_->window()) return false;
  if (ModalOverlay::isUpOver(receiver->window())) return false;
  // Both widgets are tested because Qt offers a press that a widget ignores to its parent. The
  // receiver is then the parent while the field still has the focus, and the key must not turn
  // into a shortcut on the way up.
  if (isTextField(QApplication::focusWidget()) || isTextField(receiver)) return false;
  const auto* key = static_cast<QKeyEvent*>(event);
  if (sliderKeepsKey(QApplication::focusWidget(), key->key())) return false;
  const std::optional<ShortcutMatch> match = shortcutFor(key->key(), key->modifiers());
  if (!match) return false;
  // A matched press is consumed even when its action has nothing to do. If it were passed on, it
  // could climb to the parent widgets and run again for each of them.
  run(*match);
  return true;
}

// Two of the window's operations may be left unset and are tested before the call. The others must
// be set, as calling an empty std::function throws.
void KeyboardShortcuts::run(const ShortcutMatch& match) {
  EditNotifier& edit = container_.read(editProvider);
  FileBrowserNotifier& browser = container_.read(fileBrowserProvider);
  switch (match.intent) {
    case ShortcutIntent::openFile:
      return operations_.openFile();
    case ShortcutIntent::exportCurrent:
      return operations_.exportCurrent();
    case ShortcutIntent::undo:
      return edit.undo();
    case ShortcutIntent::redo:
      return edit.redo();
    case ShortcutIntent::autoEnhance:
      return operations_.autoEnhance();
    case ShortcutIntent::resetAll:
      return edit.resetAll();
    case ShortcutIntent::toggleFullscreen:
      return container_.read(fullscreenProvider).toggleFullscreen();
    case ShortcutIntent::toggleBeforeAfter:
      return container_.read(imageProvider).toggleBeforeAfter();
    case ShortcutIntent::zoom100:
      return operations_.zoom100();
    case ShortcutIntent::fitToWindow:
      return operations_.resetZoom();
    case ShortcutIntent::zoomIn:
      return operations_.zoomIn();
    case ShortcutIntent::zoomOut:
      return operations_.zoomOut();
    case ShortcutIntent::setRating:
      return operations_.setRatingForSelection(match.rating);
    case ShortcutIntent::previousPhoto:
      return browser.previousFile();
    case ShortcutIntent::nextPhoto:
      return browser.nextFile();
    case ShortcutIntent::deleteSelected:
      return confirmAndDelete();
    case ShortcutIntent::pasteSelected:
      return operations_.pasteSelectedSettings();
    case ShortcutIntent::sideBySide:
      if (operations_.toggleSideBySide) operations_.toggleSideBySide();
      return;
    case ShortcutIntent::leaveSideBySide:
      if (operations_.leaveSideBySide) operations_.leaveSideBySide();
      return;
  }
}

void KeyboardShortcuts::confirmAndDelete() {
  FileBrowserNotifier& browser = container_.read(fileBrowserProvider);
  // The list is taken before the question and captured by value, so a selection that changes while
  // the dialog is up does not alter what gets deleted. With nothing selected no question is asked.
  const QStringList targets = selectionTargets(browser.state());
  if (targets.isEmpty() || !content_) return;
  DeleteConfirmation::ask(content_, targets, [this, &browser, targets] {
    // The same report as the browser's footer button: a file that stayed is named.
    settle(
        browser.deleteFiles(targets), this,
        [this, targets](int deleted) {
          const DeletionOutcome outcome = deletionOutcome(targets, deleted);
          operations_.reportDeleted(outcome.report, outcome.someRemain);
        },
        [](std::exception_ptr) {});
  });
}

}  // namespace brumelin::app
