/*
 * Checks the lookup from a key and its modifiers to a shortcut intent, the rule for which widgets
 * count as text fields, and the shortcut list shown to the user. The lookup is tried against a
 * table that includes combinations it must refuse. The list is then parsed back into keys and fed
 * to that same lookup, so its text and the behaviour cannot drift apart unnoticed. No key is
 * pressed and no window shown, but the second test builds real widgets and so needs a
 * QApplication.
 */
#include "screens/keyboard_shortcuts.h"

#include <gtest/gtest.h>

#include <QKeySequence>
#include <QLineEdit>
#include <QSpinBox>
#include <QTextEdit>

namespace brumelin::app {
namespace {

// Typed as flag sets rather than single enum values, so that kCtrl | kShift has the same type as
// one modifier alone.
constexpr Qt::KeyboardModifiers kNone = Qt::NoModifier;
constexpr Qt::KeyboardModifiers kCtrl = Qt::ControlModifier;
constexpr Qt::KeyboardModifiers kShift = Qt::ShiftModifier;
constexpr Qt::KeyboardModifiers kAlt = Qt::AltModifier;
constexpr Qt::KeyboardModifiers kMeta = Qt::MetaModifier;
constexpr Qt::KeyboardModifiers kKeypad = Qt::KeypadModifier;

struct KeyCase {
  const char* name;
  int key;
  Qt::KeyboardModifiers modifiers;
  // Empty when the combination must be left alone; a match without a number keeps that member's
  // default.
  std::optional<ShortcutMatch> expected;
};

TEST(KeyboardShortcutsTest, KeysMatchOnlyWithExactlyTheirModifiers) {
  using I = ShortcutIntent;
  // Shift may change the key code itself, so Shift+1 is tried as Key_1 and as Key_Exclam, and both
  // must rate 10. Shift+2, arriving as Key_At, must match nothing.
  const KeyCase cases[] = {
      {"Ctrl+O", Qt::Key_O, kCtrl, ShortcutMatch{I::openFile}},
      {"Ctrl+S", Qt::Key_S, kCtrl, ShortcutMatch{I::exportCurrent}},
      {"Ctrl+Z", Qt::Key_Z, kCtrl, ShortcutMatch{I::undo}},
      {"Ctrl+Shift+Z", Qt::Key_Z, kCtrl | kShift, ShortcutMatch{I::redo}},
      {"Ctrl+Y", Qt::Key_Y, kCtrl, ShortcutMatch{I::redo}},
      {"Ctrl+E", Qt::Key_E, kCtrl, ShortcutMatch{I::autoEnhance}},
      {"Ctrl+R", Qt::Key_R, kCtrl, ShortcutMatch{I::resetAll}},
      {"F11", Qt::Key_F11, kNone, ShortcutMatch{I::toggleFullscreen}},
      {"backslash", Qt::Key_Backslash, kNone, ShortcutMatch{I::toggleBeforeAfter}},
      {"Z", Qt::Key_Z, kNone, ShortcutMatch{I::zoom100}},
      {"F", Qt::Key_F, kNone, ShortcutMatch{I::fitToWindow}},
      {"Ctrl+=", Qt::Key_Equal, kCtrl, ShortcutMatch{I::zoomIn}},
      {"Ctrl++ typed with Shift", Qt::Key_Plus, kCtrl | kShift, ShortcutMatch{I::zoomIn}},
      {"Ctrl++ on the keypad", Qt::Key_Plus, kCtrl | kKeypad, ShortcutMatch{I::zoomIn}},
      {"Ctrl+-", Qt::Key_Minus, kCtrl, ShortcutMatch{I::zoomOut}},
      {"1", Qt::Key_1, kNone, ShortcutMatch{I::setRating, 1}},
      {"9", Qt::Key_9, kNone, ShortcutMatch{I::setRating, 9}},
      {"0 clears", Qt::Key_0, kNone, ShortcutMatch{I::setRating, 0}},
      {"Shift+1", Qt::Key_1, kShift, ShortcutMatch{I::setRating, 10}},
      {"Shift+1 as !", Qt::Key_Exclam, kShift, ShortcutMatch{I::setRating, 10}},
      {"Delete", Qt::Key_Delete, kNone, ShortcutMatch{I::deleteSelected}},
      {"C", Qt::Key_C, kNone, ShortcutMatch{I::sideBySide}},
      {"Escape", Qt::Key_Escape, kNone, ShortcutMatch{I::leaveSideBySide}},
      {"Ctrl+C is not side by side", Qt::Key_C, kCtrl, std::nullopt},
      {"Ctrl+Z with Shift is not undo", Qt::Key_Z, kCtrl | kShift, ShortcutMatch{I::redo}},
      {"Ctrl+Alt+Z", Qt::Key_Z, kCtrl | kAlt, std::nullopt},
      {"Ctrl+Meta+S", Qt::Key_S, kCtrl | kMeta, std::nullopt},
      {"Shift+Z", Qt::Key_Z, kShift, std::nullopt},
      {"Alt+3", Qt::Key_3, kAlt, std::nullopt},
      {"Shift+2", Qt::Key_At, kShift, std::nullopt},
      {"Ctrl+F11", Qt::Key_F11, kCtrl, std::nullopt},
      {"plain O", Qt::Key_O, kNone, std::nullopt},
      {"arrows belong to the window", Qt::Key_Left, kNone, std::nullopt},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Comparing the optionals catches a missing match and an unwanted one alike.
    EXPECT_EQ(shortcutFor(c.key, c.modifiers), c.expected);
  }
}

TEST(KeyboardShortcutsTest, TextFieldsKeepTheirKeys) {
  QLineEdit line;
  QSpinBox spin;
  QTextEdit text;
  QWidget plain;
  EXPECT_TRUE(isTextField(&line));
  EXPECT_TRUE(isTextField(&spin));
  EXPECT_TRUE(isTextField(&text));
  EXPECT_FALSE(isTextField(&plain));
  // Null is a valid question here and answers false.
  EXPECT_FALSE(isTextField(nullptr));
}

// Help › Keyboard Shortcuts is made from the table: every key it names does
// what it says, and the rows people look for are there.
TEST(KeyboardShortcutsTest, TheShortcutListSaysWhatTheKeysDo) {
  const QList<ShortcutListEntry> list = shortcutList();
  QStringList actions;
  for (const ShortcutListEntry& entry : list) {
    SCOPED_TRACE(entry.keys.toStdString());
    EXPECT_FALSE(actions.contains(entry.action)) << "listed twice: " << entry.action.toStdString();
    actions.append(entry.action);
    // A range is no key sequence that could be parsed; its two ends are in the table of the first
    // test.
    if (entry.keys == "1 … 9") continue;
    for (const QString& keys : entry.keys.split(" / ")) {
      // Portable text keeps the parsing independent of the system's language. A row such as
      // "Ctrl+Shift+Z / Ctrl+Y" has been split into two sequences, and element 0 is the first
      // combination of each.
      const QKeyCombination combination = QKeySequence(keys, QKeySequence::PortableText)[0];
      const int key = combination.key();
      const Qt::KeyboardModifiers modifiers = combination.keyboardModifiers();
      // Left and Right are refused by shortcutFor, so they pass through photoStepFor instead, and
      // then only without modifiers.
      EXPECT_TRUE(shortcutFor(key, modifiers).has_value() ||
                  (photoStepFor(key) && modifiers == Qt::NoModifier))
          << keys.toStdString();
    }
  }
  const ShortcutListEntry expected[] = {
      {"Ctrl+Shift+V", "Paste selected settings"},
      {"Ctrl+Shift+Z / Ctrl+Y", "Redo"},
      {"Ctrl+= / Ctrl++", "Zoom in"},
      {"Shift+1", "Rate 10"},
      {"1 … 9", "Rate 1 to 9"},
      {"0", "Clear the rating"},
      {"Del", "Delete the selected photos"},
      {"Left", "Previous photo"},
      {"Right", "Next photo"},
      {"C", "Two selected photos side by side"},
      {"Esc", "Leave the side-by-side view"},
  };
  // Keys and wording must both match; the order of the list and further rows are left free.
  for (const ShortcutListEntry& row : expected)
    EXPECT_TRUE(list.contains(row)) << row.keys.toStdString() << " " << row.action.toStdString();
}

}  // namespace
}  // namespace brumelin::app
