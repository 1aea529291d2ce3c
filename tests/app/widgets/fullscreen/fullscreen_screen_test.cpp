/*
 * Drives the full-screen view from a complete home screen. Tests open sample photos in the main
 * window, enter full screen, act on the bars, the panel and the photo with mouse and keys, and
 * read the result from the widgets and from the fullscreen, image and edit state. The view exists
 * between entering and leaving, and its accessors are good for that time alone, so the order is
 * showWithPhotos(), enter(), then showPanel() where the panel is needed. Fades, window changes,
 * photo loading and disk writes take time and are awaited with eventually().
 */
#include "screens/fullscreen_screen.h"

#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QWindow>
#include <functional>

#include "qt_test_support.h"
#include "screens/fullscreen_session.h"
#include "screens/home_menu_bar.h"
#include "utils/safe_prefs.h"
#include "widgets/adjustments/adjustment_panel.h"
#include "widgets/adjustments/adjustment_slider.h"
#include "widgets/adjustments/icon_button.h"
#include "widgets/controls/bar_button.h"
#include "widgets/fullscreen/bottom_bar_button.h"
#include "widgets/fullscreen/floating_adjust_panel.h"
#include "widgets/fullscreen/floating_bottom_bar.h"
#include "widgets/fullscreen/floating_panel_header.h"
#include "widgets/fullscreen/floating_top_bar.h"
#include "widgets/fullscreen/fullscreen_overlay.h"
#include "widgets/fullscreen/top_bar_icon_button.h"
#include "widgets/fullscreen/top_bar_text_button.h"
#include "widgets/histogram/histogram_widget.h"
#include "widgets/preview/view_transform.h"
#include "widgets/preview/zoom_math.h"
#include "widgets/screens/home_screen_fixture.h"

namespace brumelin::app {
namespace {

using testing::HomeScreenFixture;

class FullscreenTest : public HomeScreenFixture {
 protected:
  FullscreenNotifier& fullscreen() { return container.read(fullscreenProvider); }
  // Looked up afresh on each call, since each visit has a view of its own. It is null outside full
  // screen, and the accessors below dereference it, so they must not be called before enter().
  FullscreenScreen* view() { return screen->findChild<FullscreenSession*>()->screen(); }
  FullscreenOverlay& overlay() { return view()->overlay(); }
  FloatingTopBar& topBar() { return *overlay().topBar(); }
  FloatingBottomBar& bottomBar() { return *overlay().bottomBar(); }
  FloatingAdjustPanel& panel() { return *overlay().panel(); }

  // The main window on screen with a photo of a folder open.
  void showWithPhotos(const QStringList& samples) {
    screen->resize(700, 500);
    screen->move(30, 20);
    screen->show();
    openFolderOf(samples);
    selectAndOpen(0);
  }
  void enter() {
    // If this fails, the ASSERT leaves only the helper and the test body continues.
    screen->enterFullscreen();
    ASSERT_NE(view(), nullptr);
  }
  void showPanel() {
    // Sets the flag only when the panel is hidden, so the helper can be called whatever state the
    // panel starts in.
    if (!fullscreen().state().adjustPanelVisible) fullscreen().setAdjustPanelVisible(true);
    ASSERT_TRUE(panel().isVisible());
  }
  // The middle of the screen, clear of the bars and the panel.
  QPoint photoPoint(int dx = 0) const { return QPoint(420 + dx, 300); }
};

struct Way {
  const char* name;
  // Run later than it is defined: view() and topBar() inside it are evaluated when it is called,
  // so a way out can be written down before any view exists.
  std::function<void()> act;
};

struct EnterLeaveCase {
  Way enter;
  Way leave;
  // State of the main window before entering, which leaving has to bring back.
  bool maximised;
};

// Four ways in are paired with four ways out, so each is used once without running all sixteen
// combinations.
TEST_F(FullscreenTest, EachWayInAndOutBringsTheMainWindowBackAsItWas) {
  const Way menu{"menu", [this] { screen->menuBar().entry("Fullscreen")->trigger(); }};
  const Way button{"bar button", [this] {
                     QTest::mouseClick(screen->menuBar().button("fullscreen"), Qt::LeftButton);
                   }};
  const Way f11Main{"F11", [this] { press(Qt::Key_F11); }};
  const Way doubleClickMain{
      "double click",
      [this] { QTest::mouseDClick(&screen->canvas(), Qt::LeftButton, {}, QPoint(60, 60)); }};
  // The ways out send their events to the full-screen view, because the main window is hidden by
  // then.
  const Way escape{"Escape", [this] { QTest::keyClick(view(), Qt::Key_Escape); }};
  const Way f11{"F11", [this] { QTest::keyClick(view(), Qt::Key_F11); }};
  // Through the window, so that the overlay must let the click reach the photo.
  const Way doubleClick{
      "double click on the photo",
      [this] { QTest::mouseDClick(view()->windowHandle(), Qt::LeftButton, {}, photoPoint()); }};
  const Way closeButton{"close button",
                        [this] { QTest::mouseClick(topBar().closeButton(), Qt::LeftButton); }};
  const EnterLeaveCase cases[] = {
      {menu, escape, false},
      {button, f11, true},
      {f11Main, doubleClick, false},
      {doubleClickMain, closeButton, true},
  };
  showWithPhotos({kNikon});
  for (const EnterLeaveCase& c : cases) {
    SCOPED_TRACE(std::string("in by ") + c.enter.name + ", out by " + c.leave.name);
    if (c.maximised) {
      screen->showMaximized();
    } else {
      screen->showNormal();
      screen->setGeometry(40, 30, 1200, 700);
    }
    // The window is wider than the test screen unless maximised; the new
    // geometry arrives after the new state.
    const QRect available = screen->screen()->availableGeometry();
    ASSERT_TRUE(eventually(
        [&] {
          return screen->isMaximized() == c.maximised &&
                 available.contains(screen->geometry()) == c.maximised;
        },
        5000));
    // Taken after the window has settled; a geometry still in transit would make the comparison
    // after leaving meaningless.
    const QRect placed = screen->geometry();
    // Zooms the main window first, so that its restored level can be told apart from the 1.0 of a
    // freshly fitted view.
    screen->zoomIn();

    c.enter.act();
    // QPointer turns null when the object is destroyed, so the test can tell a deleted view from
    // one merely hidden.
    QPointer<FullscreenScreen> opened = view();
    ASSERT_TRUE(opened);
    EXPECT_TRUE(opened->isVisible());
    EXPECT_TRUE(opened->isFullScreen());
    EXPECT_FALSE(screen->isVisible());
    EXPECT_TRUE(fullscreen().state().isFullscreen);
    // The view starts fitted, and its level says so.
    EXPECT_EQ(image().state().zoomLevel, 1.0);

    c.leave.act();
    // The view object may outlive the act of leaving for a moment, so its destruction is awaited.
    ASSERT_TRUE(eventually([&] { return opened.isNull(); }, 5000));
    EXPECT_EQ(view(), nullptr);
    // Leaving resets the whole state to its defaults except the panel's position, which carries
    // over to the next visit.
    EXPECT_EQ(fullscreen().state(),
              FullscreenState{}.copyWith(
                  {.floatingPanelPosition = fullscreen().state().floatingPanelPosition}));
    EXPECT_TRUE(screen->isVisible());
    EXPECT_EQ(screen->isMaximized(), c.maximised);
    // The window system may deliver the old geometry some time after the window is shown again.
    EXPECT_TRUE(eventually([&] { return screen->geometry() == placed; }, 5000));
    // The image state holds one zoom level for whichever view is showing: 1.0 in full screen, and
    // the main window's own factor again after leaving.
    EXPECT_DOUBLE_EQ(image().state().zoomLevel, kZoomInFactor);
    EXPECT_DOUBLE_EQ(screen->canvas().viewTransform().scale(), kZoomInFactor);

    // The next round zooms in once more and expects exactly kZoomInFactor, which holds only when
    // it starts from the fitted level.
    screen->resetZoom();
  }
}

TEST_F(FullscreenTest, TabShowsAndHidesThePanelExceptInAValueBox) {
  showWithPhotos({kNikon});
  enter();
  showPanel();
  // Sent to the view itself, Tab toggles the panel instead of moving the focus.
  QTest::keyClick(view(), Qt::Key_Tab);
  EXPECT_FALSE(fullscreen().state().adjustPanelVisible);
  EXPECT_FALSE(panel().isVisible());
  QTest::keyClick(view(), Qt::Key_Tab);
  EXPECT_TRUE(fullscreen().state().adjustPanelVisible);
  EXPECT_TRUE(panel().isVisible());

  // Typing a value, Escape and Tab belong to the field.
  AdjustmentSlider* exposure = panel().adjustments()->slider("exposure");
  ASSERT_NE(exposure, nullptr);
  // Outside a field, Escape would leave full screen and Tab would toggle the panel. Inside it,
  // neither may happen.
  for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Tab}) {
    SCOPED_TRACE(key == Qt::Key_Escape ? "Escape" : "Tab");
    // Editing is started anew for each key, since the key before may have ended it.
    exposure->startEditing();
    exposure->editor()->setFocus();
    // Keyboard focus also depends on the window being active, which can take a while after
    // setFocus().
    ASSERT_TRUE(
        eventually([&] { return QApplication::focusWidget() == exposure->editor(); }, 5000));
    // Compared with just before the key: the holder's own idle rule may have
    // hidden the panel meanwhile.
    const bool shown = fullscreen().state().adjustPanelVisible;
    QTest::keyClick(exposure->editor(), key);
    EXPECT_NE(view(), nullptr);
    EXPECT_EQ(fullscreen().state().adjustPanelVisible, shown);
  }
}

TEST_F(FullscreenTest, ControlsFadeAfterTwoIdleSecondsAndActivityBringsThemBack) {
  showWithPhotos({kNikon});
  enter();
  FullscreenOverlay& controls = overlay();
  EXPECT_TRUE(controls.idleTimer().isActive());
  EXPECT_EQ(controls.idleTimer().interval(), 2000);
  EXPECT_EQ(controls.opacity(), 1.0);

  // The two moves end at x = 427 and x = 380, so each really changes the pointer's position.
  const Way activities[] = {
      {"the pointer moves over the photo",
       [this] { QTest::mouseMove(view()->windowHandle(), photoPoint(7)); }},
      {"the pointer moves again elsewhere",
       [this] { QTest::mouseMove(view()->windowHandle(), photoPoint(-40)); }},
      {"a key is pressed", [this] { QTest::keyClick(view(), Qt::Key_Shift); }},
  };
  for (const Way& activity : activities) {
    SCOPED_TRACE(activity.name);
    // start(0) also replaces the interval, so the timer fires on the next pass of the event loop
    // instead of after two real seconds.
    controls.idleTimer().start(0);  // the two seconds are over
    // opacity() is the value aimed at and shownOpacity() the one the fade has reached. Waiting for
    // both makes sure the controls are fully gone before the activity.
    ASSERT_TRUE(eventually(
        [&] { return controls.opacity() == 0.0 && controls.shownOpacity() == 0.0; }, 5000));
    EXPECT_FALSE(fullscreen().state().topBarVisible);
    EXPECT_FALSE(fullscreen().state().bottomBarVisible);

    activity.act();
    // The target jumps back at once, within the handling of the event; the visible opacity follows
    // below and has to be awaited.
    EXPECT_EQ(controls.opacity(), 1.0);
    EXPECT_TRUE(fullscreen().state().topBarVisible);
    EXPECT_TRUE(fullscreen().state().bottomBarVisible);
    EXPECT_TRUE(controls.idleTimer().isActive());
    EXPECT_TRUE(eventually([&] { return controls.shownOpacity() == 1.0; }, 5000));
  }
}

TEST_F(FullscreenTest, DraggedPanelStaysWhereItWasPutAcrossVisitsAndRuns) {
  showWithPhotos({kNikon});
  enter();
  showPanel();
  // Read from the state rather than written as a number, so the test holds for whatever position
  // the panel starts at.
  const QPointF start = fullscreen().state().floatingPanelPosition;
  EXPECT_EQ(panel().pos(), start.toPoint());
  FloatingPanelHeader* header = panel().header();
  // The pointer goes from (120, 18) to (180, 58) in the header, a shift of (60, 40) that the
  // panel's position has to follow.
  QTest::mousePress(header, Qt::LeftButton, {}, QPoint(120, 18));
  EXPECT_TRUE(panel().isDragging());
  QTest::mouseMove(header, QPoint(180, 58));
  QTest::mouseRelease(header, Qt::LeftButton, {}, QPoint(180, 58));
  EXPECT_FALSE(panel().isDragging());
  const QPointF moved = start + QPointF(60, 40);
  EXPECT_EQ(fullscreen().state().floatingPanelPosition, moved);
  EXPECT_EQ(panel().pos(), moved.toPoint());

  // The store on disk holds it for the next run.
  const QString settings = dir.filePath("settings.json");
  EXPECT_TRUE(eventually(
      [&] {
        // Opens the file again on each try, so the values come from the disk and not from the
        // running store's memory.
        const auto stored = testing::resultOf(SettingsStore::open(settings));
        return stored->getDouble(FullscreenNotifier::panelXKey) == moved.x() &&
               stored->getDouble(FullscreenNotifier::panelYKey) == moved.y();
      },
      5000));

  // A new view puts the panel where it was left.
  QTest::keyClick(view(), Qt::Key_Escape);
  ASSERT_EQ(view(), nullptr);
  enter();
  showPanel();
  EXPECT_EQ(panel().pos(), moved.toPoint());
}

TEST_F(FullscreenTest, CollapsedPanelShowsItsHeaderAlone) {
  showWithPhotos({kNikon});
  enter();
  showPanel();
  const int expandedHeight = panel().height();
  IconButton* collapse = panel().header()->collapseButton();
  EXPECT_EQ(collapse->toolTip(), "Collapse");
  QTest::mouseClick(collapse, Qt::LeftButton);
  EXPECT_TRUE(fullscreen().state().adjustPanelCollapsed);
  EXPECT_EQ(collapse->toolTip(), "Expand");
  EXPECT_FALSE(panel().adjustments()->isVisible());
  EXPECT_LT(panel().height(), expandedHeight);
  // The expanded height is capped at 38 pixels plus seven tenths of the view's height: for a view
  // 1000 pixels high, 38 + 700 = 738.
  EXPECT_LE(expandedHeight, 36 + 2 + view()->height() * 7 / 10);
  QTest::mouseClick(collapse, Qt::LeftButton);
  EXPECT_FALSE(fullscreen().state().adjustPanelCollapsed);
  // Expanding has to give back the very height measured before collapsing.
  EXPECT_EQ(panel().height(), expandedHeight);
}

TEST_F(FullscreenTest, BarsWithoutAPhotoOfferOnlyWhatNeedsNone) {
  // No folder is opened, so the view comes up without a photo.
  screen->show();
  enter();
  EXPECT_EQ(topBar().fileName(), "No file open");
  EXPECT_FALSE(topBar().previousButton()->isEnabled());
  EXPECT_FALSE(topBar().nextButton()->isEnabled());
  EXPECT_TRUE(topBar().autoButton()->isEnabled());
  EXPECT_TRUE(topBar().blackAndWhiteButton()->isEnabled());
  EXPECT_TRUE(topBar().closeButton()->isEnabled());
  EXPECT_FALSE(bottomBar().compareButton()->isEnabled());
  EXPECT_FALSE(bottomBar().fitButton()->isEnabled());
  EXPECT_FALSE(bottomBar().zoom100Button()->isEnabled());
  EXPECT_FALSE(bottomBar().zoomLabel()->isVisible());
  EXPECT_FALSE(bottomBar().exportButton()->isEnabled());
  // The auto suggestion fails without a photo, and nothing changes.
  QTest::mouseClick(topBar().autoButton(), Qt::LeftButton);
  // A fixed wait, because the expected outcome is that nothing happens and there is no change to
  // wait for. It gives the suggestion time to come back.
  QTest::qWait(50);
  EXPECT_FALSE(edit().state().canUndo());
}

TEST_F(FullscreenTest, TopBarStepsThroughTheFolderAndMakesQuickEdits) {
  showWithPhotos({kNikon, kSony});
  enter();
  // The expected names come from the browser's order, which need not be the order in which the
  // samples were given.
  const QStringList files = browser().state().files;
  EXPECT_EQ(topBar().fileName(), QFileInfo(files[0]).fileName());
  ASSERT_TRUE(topBar().nextButton()->isEnabled());
  EXPECT_FALSE(topBar().undoButton()->isEnabled());
  EXPECT_FALSE(topBar().redoButton()->isEnabled());

  QTest::mouseClick(topBar().nextButton(), Qt::LeftButton);
  // Photos open asynchronously, so the name is compared once the new one is in place.
  waitForOpen(files[1]);
  EXPECT_EQ(topBar().fileName(), QFileInfo(files[1]).fileName());
  QTest::keyClick(view(), Qt::Key_Left);
  waitForOpen(files[0]);
  EXPECT_EQ(topBar().fileName(), QFileInfo(files[0]).fileName());

  TopBarTextButton* blackAndWhite = topBar().blackAndWhiteButton();
  EXPECT_EQ(blackAndWhite->toolTip(), "Convert to Black & White");
  QTest::mouseClick(blackAndWhite, Qt::LeftButton);
  EXPECT_EQ(edit().state().params.saturation, -100);
  EXPECT_TRUE(blackAndWhite->isActive());
  EXPECT_EQ(blackAndWhite->toolTip(), "Restore colour");
  QTest::mouseClick(blackAndWhite, Qt::LeftButton);
  EXPECT_EQ(edit().state().params.saturation, 0);
  EXPECT_FALSE(blackAndWhite->isActive());

  // The two clicks made two steps, 0 to -100 and back to 0. Undo therefore returns to -100 and
  // redo to 0.
  ASSERT_TRUE(topBar().undoButton()->isEnabled());
  QTest::mouseClick(topBar().undoButton(), Qt::LeftButton);
  EXPECT_EQ(edit().state().params.saturation, -100);
  ASSERT_TRUE(topBar().redoButton()->isEnabled());
  QTest::mouseClick(topBar().redoButton(), Qt::LeftButton);
  EXPECT_EQ(edit().state().params.saturation, 0);

  const EditParams before = edit().state().params;
  // The suggestion arrives later and its values depend on the photo, so the test asks just for
  // some change.
  QTest::mouseClick(topBar().autoButton(), Qt::LeftButton);
  EXPECT_TRUE(eventually([&] { return edit().state().params != before; }));
}

TEST_F(FullscreenTest, KeysTheControlsNameWorkHereToo) {
  showWithPhotos({kNikon});
  enter();
  // Makes one edit, a saturation of -100, so that the first key has something to undo.
  QTest::mouseClick(topBar().blackAndWhiteButton(), Qt::LeftButton);
  const auto saturation = [&] { return edit().state().params.saturation; };
  const auto fitted = [&] { return view()->canvas().viewTransform().isIdentity(); };
  // The rows build on each other and must keep their order: redo needs the undo before it, the
  // second backslash reverts the first, and F undoes the zoom of Z.
  const struct {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    std::function<bool()> done;
  } keys[] = {
      {"Ctrl+Z undoes", Qt::Key_Z, Qt::ControlModifier, [&] { return saturation() == 0; }},
      {"Ctrl+Shift+Z redoes", Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier,
       [&] { return saturation() == -100; }},
      {"\\ shows the original",
       Qt::Key_Backslash,
       {},
       [&] { return image().state().showingOriginal; }},
      {"\\ again the edit",
       Qt::Key_Backslash,
       {},
       [&] { return !image().state().showingOriginal; }},
      {"Z shows 100 %", Qt::Key_Z, {}, [&] { return !fitted(); }},
      {"F fits", Qt::Key_F, {}, [&] { return fitted() && image().state().zoomLevel == 1.0; }},
  };
  for (const auto& key : keys) {
    SCOPED_TRACE(key.name);
    QTest::keyClick(view(), key.key, key.modifiers);
    EXPECT_TRUE(key.done());
  }
  const EditParams before = edit().state().params;
  // Kept out of the table, whose checks run right after the key: this edit may arrive later and
  // has to be awaited.
  QTest::keyClick(view(), Qt::Key_E, Qt::ControlModifier);
  EXPECT_TRUE(eventually([&] { return edit().state().params != before; }));
  // The main window's own view stayed as it was.
  EXPECT_TRUE(screen->canvas().viewTransform().isIdentity());
}

TEST_F(FullscreenTest, BottomBarComparesAndZoomsThisView) {
  showWithPhotos({kNikon});
  enter();
  BottomBarButton* compare = bottomBar().compareButton();
  ASSERT_TRUE(compare->isEnabled());
  EXPECT_EQ(compare->toolTip(), "Compare with original (\\)");
  QTest::mouseClick(compare, Qt::LeftButton);
  EXPECT_TRUE(image().state().showingOriginal);
  EXPECT_TRUE(compare->isActive());
  EXPECT_EQ(compare->toolTip(), "Show edited (\\)");
  QTest::mouseClick(compare, Qt::LeftButton);
  EXPECT_FALSE(image().state().showingOriginal);

  const ImageState& open = image().state();
  // The scale counts from the fitted size, so this is how far the fitted photo must be enlarged to
  // show its own pixels one to one. The optional is dereferenced directly, which needs an open
  // photo and a laid-out canvas.
  const double oneToOne =
      *zoom100Scale(view()->canvas().viewportSize(), open.displayWidth(), open.displayHeight());
  QTest::mouseClick(bottomBar().zoom100Button(), Qt::LeftButton);
  EXPECT_DOUBLE_EQ(view()->canvas().viewTransform().scale(), oneToOne);
  EXPECT_DOUBLE_EQ(image().state().zoomLevel, oneToOne);
  // The label counts from the photo's pixels and zoomLevel from the fitted size, so 100% goes with
  // a level of oneToOne, not of 1.0.
  EXPECT_EQ(bottomBar().zoomLabel()->text(), "100%");
  // The main window's own view is not this one.
  EXPECT_TRUE(screen->canvas().viewTransform().isIdentity());

  QTest::mouseClick(bottomBar().fitButton(), Qt::LeftButton);
  EXPECT_TRUE(view()->canvas().viewTransform().isIdentity());
  // Fitted, the photo is drawn at the screen's share of its own pixels.
  EXPECT_EQ(bottomBar().zoomLabel()->text(), QString::number(std::lround(100 / oneToOne)) + "%");
  EXPECT_FALSE(bottomBar().exportButton()->isEnabled());
  EXPECT_EQ(bottomBar().histogramSlot()->size(), QSize(120, 60));
  EXPECT_NE(bottomBar().histogramSlot()->findChild<HistogramWidget*>(), nullptr);
}

}  // namespace
}  // namespace brumelin::app
