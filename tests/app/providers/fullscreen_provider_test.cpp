/*
 * Checks the fullscreen state holder against a settings file in a temporary folder: which stored
 * panel position is accepted, how a moved panel reaches the file, when the idle timer hides the
 * overlays and what the setters return. The stored position arrives only after the store has
 * opened, so the tests that depend on it wait for the store and then run the event loop once
 * before they read the state.
 */
#include "providers/fullscreen_provider.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "qt_test_support.h"

namespace brumelin::app {
namespace {

using namespace std::chrono_literals;
using testing::resultOf;
using testing::waitFor;
using testing::waitUntil;
using testing::writeFile;

class FullscreenNotifierTest : public ::testing::Test {
 protected:
  QString path() const { return folder_.filePath("settings.json"); }
  // The position is read once the store is open; the store then answers at once.
  void waitOpened() const { ASSERT_TRUE(waitFor(safePrefs(path()))); }

  QTemporaryDir folder_;
};

// True only when all three overlays agree. A mixed state gives false for either argument, so
// asking for false is not the negation of asking for true.
bool barsAndPanel(const FullscreenState& state, bool visible) {
  return state.topBarVisible == visible && state.bottomBarVisible == visible &&
         state.adjustPanelVisible == visible;
}

TEST_F(FullscreenNotifierTest, SavedPositionNeedsBothCoordinates) {
  struct Case {
    QJsonObject stored;
    QPointF expected;
  };
  // Both stored values must be numbers. With one key absent, or with x stored as the text "310",
  // the whole position falls back to (20, 80); a stored coordinate is not mixed with a default
  // one.
  const Case cases[] = {
      {{{"fullscreen.panel_x", 310.5}, {"fullscreen.panel_y", 42}}, {310.5, 42}},
      {{{"fullscreen.panel_x", 310.5}}, {20, 80}},
      {{{"fullscreen.panel_y", 7}}, {20, 80}},
      {{{"fullscreen.panel_x", "310"}, {"fullscreen.panel_y", 42}}, {20, 80}},
  };
  int index = 0;
  for (const Case& c : cases) {
    // A separate folder per case, "0/", "1/" and so on, keeps one case from reading what another
    // stored.
    const QString file = folder_.filePath(QString("%1/settings.json").arg(index++));
    writeFile(file, QJsonDocument(c.stored).toJson());
    FullscreenNotifier notifier(settingsAt(file));
    ASSERT_TRUE(waitFor(safePrefs(file)));
    QCoreApplication::processEvents();
    EXPECT_EQ(notifier.state().floatingPanelPosition, c.expected) << index;
  }
}

TEST_F(FullscreenNotifierTest, MovedPanelIsStored) {
  {
    FullscreenNotifier notifier(settingsAt(path()));
    notifier.setFloatingPanelPosition({64, 128});  // before the store is open
    waitOpened();
    QCoreApplication::processEvents();
    // The file holds no position at this point, so loading must leave the earlier move at (64,
    // 128) and not bring back the default (20, 80).
    EXPECT_EQ(notifier.state().floatingPanelPosition, QPointF(64, 128));
    notifier.setFloatingPanelPosition({300, 200});
  }
  std::shared_ptr<SettingsStore> store = resultOf(safePrefs(path()));
  // Once this later write on the same store has landed, so have the position writes made before
  // it. The fresh open below then reads the file, not the memory of the shared store.
  ASSERT_TRUE(resultOf(store->setString("brumelin_last_folder", "/p")));
  std::shared_ptr<SettingsStore> reread = resultOf(SettingsStore::open(path()));
  EXPECT_EQ(reread->getDouble("fullscreen.panel_x"), 300.0);
  EXPECT_EQ(reread->getDouble("fullscreen.panel_y"), 200.0);
}

TEST_F(FullscreenNotifierTest, IdleTimerHidesBarsAndPanelOnlyWhileActive) {
  FullscreenNotifier notifier(settingsAt(path()), 1ms);
  notifier.enterFullscreen();
  EXPECT_TRUE(notifier.state().isFullscreen);
  EXPECT_TRUE(notifier.autoHidePending());
  ASSERT_TRUE(waitUntil(&notifier, &StateHolder::changed,
                        [&] { return barsAndPanel(notifier.state(), false); }));
  EXPECT_TRUE(notifier.state().isFullscreen);

  notifier.exitFullscreen();
  EXPECT_FALSE(notifier.state().isFullscreen);
  EXPECT_TRUE(barsAndPanel(notifier.state(), true));

  notifier.toggleFullscreen();
  EXPECT_TRUE(notifier.autoHidePending());
  // The event loop does not run between the two toggles, so even a 1 ms timer cannot fire here.
  notifier.toggleFullscreen();  // cancels the timer before it fires
  EXPECT_FALSE(notifier.autoHidePending());
  EXPECT_FALSE(notifier.state().isFullscreen);
}

TEST_F(FullscreenNotifierTest, OverlaySettersReturnTheNewState) {
  FullscreenNotifier notifier(settingsAt(path()));
  notifier.enterFullscreen();
  EXPECT_FALSE(notifier.setTopBarVisible(false));
  EXPECT_FALSE(notifier.setBottomBarVisible(false));
  EXPECT_TRUE(notifier.setAdjustPanelVisible(true));
  EXPECT_TRUE(notifier.toggleAdjustPanelCollapsed());
  EXPECT_FALSE(notifier.toggleAdjustPanelCollapsed());
  EXPECT_FALSE(notifier.state().topBarVisible);
  notifier.dispose();
  EXPECT_FALSE(notifier.autoHidePending());
  // Both bars were hidden above, so this shows that leaving fullscreen restores them even after
  // dispose.
  notifier.exitFullscreen();
  EXPECT_TRUE(barsAndPanel(notifier.state(), true));
}

}  // namespace
}  // namespace brumelin::app
