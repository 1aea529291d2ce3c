// Which part of the main window the arrow keys belong to: the folder's photos,
// unless a slider has the keyboard.
#include <QApplication>
#include <QSlider>
#include <QTableWidget>

#include "screens/home_menu_bar.h"
#include "screens/home_screen.h"
#include "screens/keyboard_shortcuts.h"
#include "widgets/adjustments/adjustment_panel.h"
#include "widgets/adjustments/adjustment_slider.h"
#include "widgets/dialogs/shortcut_list_dialog.h"
#include "widgets/preview/image_canvas.h"
#include "widgets/screens/home_screen_fixture.h"

namespace brumelin::app {
namespace {

using testing::HomeScreenFixture;

// Key presses are sent to whichever widget has the focus, and the tests check whether they changed
// the exposure or the selected photo. Each test starts with three photos in the folder, the first
// one open, and an active window, since without one Qt reports no focus widget. The help dialog is
// compared row by row with the list that shortcutList returns.
class HomeScreenKeysTest : public HomeScreenFixture {
 protected:
  void SetUp() override {
    screen->resize(1400, 900);
    screen->show();
    screen->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(screen.get()));
    openFolderOf({kNikon, kSony, kOlympus});
    selectAndOpen(0);
  }

  // As the platform delivers a key: to the focused widget, else the window.
  void type(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : screen.get(), Qt::Key(key), modifiers);
  }
  QSlider& exposureSlider() {
    return *screen->findChild<AdjustmentPanel*>()->slider("exposure")->slider();
  }
  int selectedIndex() { return browser().state().selectedIndex; }
};

TEST_F(HomeScreenKeysTest, AFocusedSliderTakesTheArrowsUntilEscapeOrACanvasClick) {
  QSlider& slider = exposureSlider();
  QTest::mouseClick(&slider, Qt::LeftButton, Qt::NoModifier, slider.rect().center());
  ASSERT_EQ(QApplication::focusWidget(), &slider);
  // Read after the click, because clicking a slider may itself move its value.
  const double start = edit().state().params.exposure;
  // Exposure moves in steps of 0.01.
  struct Case {
    const char* name;
    int key;
    Qt::KeyboardModifiers modifiers;
    int steps;
  };
  const Case cases[] = {
      {"Right", Qt::Key_Right, Qt::NoModifier, 1},
      {"Left", Qt::Key_Left, Qt::NoModifier, -1},
      {"Up", Qt::Key_Up, Qt::NoModifier, 1},
      {"Down", Qt::Key_Down, Qt::NoModifier, -1},
      {"Shift+Right", Qt::Key_Right, Qt::ShiftModifier, 10},
      {"Shift+Left", Qt::Key_Left, Qt::ShiftModifier, -10},
      {"Shift+Up", Qt::Key_Up, Qt::ShiftModifier, 10},
  };
  int steps = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    type(c.key, c.modifiers);
    steps += c.steps;
    // The steps add up over the cases as 1, 0, 1, 0, 10, 0, 10, so the last one expects 0.10 above
    // the start. The selection staying at 0 shows that the slider kept the key to itself.
    EXPECT_NEAR(edit().state().params.exposure, start + steps * 0.01, 1e-9);
    EXPECT_EQ(selectedIndex(), 0);
  }

  type(Qt::Key_Escape);
  EXPECT_NE(QApplication::focusWidget(), &slider);
  type(Qt::Key_Right);
  EXPECT_EQ(selectedIndex(), 1);
  // The open is waited for, so that the next clicks and keys do not meet a photo that is still
  // loading.
  waitForOpen(browser().state().files[1]);

  QTest::mouseClick(&slider, Qt::LeftButton, Qt::NoModifier, slider.rect().center());
  ASSERT_EQ(QApplication::focusWidget(), &slider);
  // The second way out: a click on the canvas takes the focus from the slider, and Right then
  // moves the selection from 1 to 2.
  QTest::mouseClick(&screen->canvas(), Qt::LeftButton, Qt::NoModifier,
                    screen->canvas().rect().center());
  EXPECT_NE(QApplication::focusWidget(), &slider);
  type(Qt::Key_Right);
  EXPECT_EQ(selectedIndex(), 2);
  waitForOpen(browser().state().files[2]);
  type(Qt::Key_Left);
  EXPECT_EQ(selectedIndex(), 1);
}

TEST_F(HomeScreenKeysTest, HelpListsTheKeysOfTheKeyTable) {
  screen->menuBar().entry(QStringLiteral("Keyboard Shortcuts"))->trigger();
  auto* dialog = screen->findChild<ShortcutListDialog*>();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->windowTitle(), "Keyboard Shortcuts");
  const QList<ShortcutListEntry> list = shortcutList();
  // An ASSERT, because item() returns null for a row the table does not have and the loop below
  // would dereference it.
  ASSERT_EQ(dialog->table()->rowCount(), list.size());
  for (int row = 0; row < list.size(); ++row) {
    EXPECT_EQ(dialog->table()->item(row, 0)->text(), list[row].keys);
    EXPECT_EQ(dialog->table()->item(row, 1)->text(), list[row].action);
  }
  dialog->close();
}

}  // namespace
}  // namespace brumelin::app
