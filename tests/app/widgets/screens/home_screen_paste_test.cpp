// Pasting chosen parts of the copied settings, to the open photo and to a
// multi-selection, with the choice kept for next time.
#include <QCheckBox>
#include <QPushButton>

#include "providers/paste_selection_provider.h"
#include "screens/home_menu_bar.h"
#include "screens/home_screen.h"
#include "widgets/dialogs/paste_selection_dialog.h"
#include "widgets/screens/home_screen_fixture.h"

namespace brumelin::app {
namespace {

using testing::HomeScreenFixture;

// Settings copied from the first photo are pasted onto others through the dialog, and the
// parameters kept for each file show which sections came across. SetUp has to apply the settings
// before it copies them, since the copy is taken from the open photo. The copied and the own
// values differ wherever a section is checked, so a result tells its source.
class HomeScreenPasteTest : public HomeScreenFixture {
 protected:
  void SetUp() override {
    screen->show();
    openFolderOf({kNikon, kSony, kOlympus});
    selectAndOpen(0);
    edit().apply(copied);
    screen->copySettings();
  }

  QString file(int index) { return browser().state().files[index]; }
  // Ctrl+Shift+V, then the dialog's boxes as given and "Paste".
  void pasteWith(const QHash<QString, bool>& ticks) {
    press(Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
    PasteSelectionDialog* dialog = screen->findChild<PasteSelectionDialog*>();
    ASSERT_NE(dialog, nullptr);
    for (auto it = ticks.begin(); it != ticks.end(); ++it)
      dialog->checkBox(it.key())->setChecked(it.value());
    QTest::mouseClick(dialog->pasteButton(), Qt::LeftButton);
    // The closed dialog is deleted through a posted event. Delivering it now keeps the next
    // findChild from returning the old dialog instead of the new one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(screen->findChild<PasteSelectionDialog*>(), nullptr);
  }

  // The values are spread over sections: exposure in light, vibrance in color, rotation and flipH
  // in geometry, grain in effects, and the crop by itself. A section pasted or left out by mistake
  // therefore shows in at least one value.
  const EditParams copied = EditParams{}.copyWith({.exposure = 1.0,
                                                   .vibrance = 30,
                                                   .rotation = 5,
                                                   .flipH = true,
                                                   .grain = GrainParams{40, 25},
                                                   .crop = CropRect{0.1, 0.1, 0.6, 0.6}});
  // Grain, flip and crop keep their defaults here, so finding the copied ones afterwards proves
  // that they were pasted.
  const EditParams own = EditParams{}.copyWith({.exposure = -1.0, .vibrance = -20, .rotation = -3});
};

TEST_F(HomeScreenPasteTest, PastesTheTickedSectionsAndKeepsTheChoice) {
  QAction* entry = screen->menuBar().entry(QStringLiteral("Paste Selected Settings"));
  EXPECT_EQ(entry->text(), "Paste Selected Settings…");
  EXPECT_TRUE(entry->isEnabled());
  EXPECT_EQ(entry->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+V")));
  browser().selectFile(1);
  waitForOpen(file(1));
  edit().apply(own);

  press(Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
  PasteSelectionDialog* first = screen->findChild<PasteSelectionDialog*>();
  ASSERT_NE(first, nullptr);
  // The choice before anyone has changed it: these nine are ticked, while geometry and crop have
  // to be asked for.
  for (const char* key : {"light", "color", "presence", "toneCurve", "hsl", "splitToning", "detail",
                          "lensCorrections", "effects"})
    EXPECT_TRUE(first->checkBox(key)->isChecked()) << key;
  EXPECT_FALSE(first->checkBox("geometry")->isChecked());
  EXPECT_FALSE(first->checkBox("crop")->isChecked());
  first->reject();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(edit().state().params, own);  // cancelled: nothing pasted

  pasteWith({{"color", false}});
  const EditParams pasted = edit().state().params;
  EXPECT_EQ(pasted.exposure, 1.0);        // light
  EXPECT_EQ(pasted.grain, copied.grain);  // effects
  EXPECT_EQ(pasted.vibrance, -20);        // colour left out
  EXPECT_EQ(pasted.rotation, -3);         // geometry left out by default
  EXPECT_FALSE(pasted.flipH);
  EXPECT_FALSE(pasted.crop.has_value());  // and the crop
  // The pasted settings must be stored under the photo's path too, not just held as the open
  // photo's state.
  EXPECT_EQ(edit().paramsForFile(file(1)), pasted);
  // A single undo has to bring back both the exposure and the grain, so the paste may not be
  // recorded section by section.
  edit().undo();
  EXPECT_EQ(edit().state().params, own);  // one step

  // The choice is there the next time, in this run and the next.
  press(Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
  PasteSelectionDialog* again = screen->findChild<PasteSelectionDialog*>();
  ASSERT_NE(again, nullptr);
  EXPECT_FALSE(again->checkBox("color")->isChecked());
  EXPECT_TRUE(again->checkBox("light")->isChecked());
  again->reject();
  // A second notifier on the same settings file plays the part of the next start. It is polled
  // until its state matches the one in use.
  PasteSelectionNotifier nextRun(settingsAt(dir.filePath("settings.json")));
  ASSERT_TRUE(eventually(
      [&] { return nextRun.state() == container.read(pasteSelectionProvider).state(); }));
  EXPECT_FALSE(nextRun.state().has(EditSection::color));
}

TEST_F(HomeScreenPasteTest, ASelectionTakesTheSameChoiceEachPhotoKeepingItsOwnRest) {
  const EditParams third = EditParams{}.copyWith({.vibrance = 50, .rotation = 10});
  // This photo is never opened here; its settings are stored by path, so the paste has to reach it
  // without the editor showing it.
  edit().setParamsForFile(file(2), third);
  browser().selectFile(1);
  waitForOpen(file(1));
  edit().apply(own);
  // Photo 1 is already selected by being opened, so this makes two: the open photo and one that is
  // not.
  browser().toggleMultiSelect(2);
  ASSERT_TRUE(browser().state().hasMultiSelection());

  pasteWith({{"color", false}, {"geometry", true}, {"crop", true}});
  for (int index : {1, 2}) {
    SCOPED_TRACE(index);
    const EditParams now = edit().paramsForFile(file(index));
    // For example, rotation goes from -3 and from 10 to 5 in both photos, while vibrance stays at
    // -20 in one and 50 in the other.
    const EditParams& before = index == 1 ? own : third;
    EXPECT_EQ(now.exposure, 1.0);
    EXPECT_EQ(now.vibrance, before.vibrance);  // each keeps its own colour
    EXPECT_EQ(now.rotation, 5);
    EXPECT_TRUE(now.flipH);
    EXPECT_EQ(now.crop, copied.crop);
  }
  EXPECT_EQ(screen->statusMessage().text(), "Applied to 2 photos — updating thumbnails…");
  // The photo left out of the selection keeps what it had.
  EXPECT_EQ(edit().paramsForFile(file(0)), copied);
}

}  // namespace
}  // namespace brumelin::app
