/*
 * Shows the open photo across a window of its own, with a canvas that fills it and an overlay of
 * controls on top. The overlay's buttons and the keyboard lead to the same small methods, which
 * pass the work to the shared edit, image, browser and sync objects, so the main window sees the
 * same state. Keys are caught by a filter on the whole application before the focused control gets
 * them, then go through eventFilter, handleKey and runShortcut. Leaving turns the full-screen
 * state off first and then closes the view, which announces this once through closed.
 */
#include "screens/fullscreen_screen.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <functional>
#include <utility>

#include "providers/edit_provider.h"
#include "providers/file_browser_provider.h"
#include "providers/fullscreen_provider.h"
#include "providers/image_provider.h"
#include "screens/keyboard_shortcuts.h"
#include "services/editor_sync.h"
#include "utils/future_chain.h"
#include "widgets/fullscreen/floating_bottom_bar.h"
#include "widgets/fullscreen/fullscreen_overlay.h"
#include "widgets/preview/image_canvas.h"
#include "widgets/preview/raw_image_viewer.h"
#include "widgets/preview/view_transform.h"
#include "widgets/preview/zoom_math.h"

namespace brumelin::app {
namespace {}  // namespace

// The overlay is created after the canvas, and a later sibling is stacked above an earlier one, so
// the controls lie over the photo.
FullscreenScreen::FullscreenScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent),
      fullscreen_(container.read(fullscreenProvider)),
      image_(container.read(imageProvider)),
      edit_(container.read(editProvider)),
      browser_(container.read(fileBrowserProvider)),
      sync_(container.read(editorSyncProvider)),
      canvas_(new ImageCanvas(container, nullptr, this)) {
  setWindowTitle(QStringLiteral("Brumelin"));
  // Closing this view never ends the program; the main window comes back.
  setAttribute(Qt::WA_QuitOnClose, false);
  setAutoFillBackground(true);
  QPalette ground = palette();
  ground.setColor(QPalette::Window, kCanvasBackground);
  setPalette(ground);
  setFocusPolicy(Qt::StrongFocus);
  connect(canvas_, &ImageCanvas::doubleClicked, this, &FullscreenScreen::leave);
  overlay_ = new FullscreenOverlay(container,
                                   {.leave = [this] { leave(); },
                                    .autoEnhance = [this] { autoEnhance(); },
                                    .toggleBlackAndWhite = [this] { toggleBlackAndWhite(); },
                                    .fitToWindow = [this] { fitToWindow(); },
                                    .zoom100 = [this] { zoom100(); },
                                    .viewportSize = [this] { return canvas_->viewportSize(); }},
                                   canvas_, this);
  connect(canvas_, &ImageCanvas::resized, overlay_->bottomBar(), &FloatingBottomBar::showState);
  // The canvas starts fitted; the level shown must say so.
  image_.resetZoom();
  // Installed on the application, the filter sees a key before whichever child has the focus. The
  // destructor takes it off again.
  qApp->installEventFilter(this);
}

FullscreenScreen::~FullscreenScreen() { qApp->removeEventFilter(this); }

// The state change may already have closed this window by the time the call returns; the
// visibility check avoids closing it twice.
void FullscreenScreen::leave() {
  fullscreen_.exitFullscreen();
  // The main window closes this view when the state turns; on its own, the
  // view closes itself.
  if (isVisible()) close();
}

void FullscreenScreen::autoEnhance() { sync_.autoEnhanceOpenPhoto(); }

void FullscreenScreen::toggleBlackAndWhite() { sync_.toggleBlackAndWhite(); }

// The canvas transform and the zoom level in the image state are separate, so both are reset
// together, or the level shown would no longer match the picture.
void FullscreenScreen::fitToWindow() {
  if (!image_.state().hasOpenPhoto()) return;
  canvas_->viewTransform().setIdentity();
  image_.resetZoom();
}

void FullscreenScreen::zoom100() {
  const ImageState& open = image_.state();
  if (!open.hasOpenPhoto()) return;
  // The image state is given a new level only when zoomTo100 returns one; otherwise the level
  // shown stays as it was.
  if (const auto scale = zoomTo100(canvas_->viewTransform(), canvas_->viewportSize(),
                                   open.displayWidth(), open.displayHeight()))
    image_.setZoom(*scale);
}

bool FullscreenScreen::eventFilter(QObject* watched, QEvent* event) {
  // Returning false lets the event go on to its receiver; returning true consumes it.
  if (event->type() != QEvent::KeyPress) return false;
  auto* receiver = qobject_cast<QWidget*>(watched);
  // An application filter also sees keys meant for other windows, and for objects that are not
  // widgets, such as the native window handle. Both pass through untouched.
  if (!receiver || receiver->window() != this) return false;
  QWidget* focus = QApplication::focusWidget();
  const auto* key = static_cast<QKeyEvent*>(event);
  // Typing in a text field, or a key that a focused slider uses itself, goes to that control and
  // not to a shortcut.
  if (isTextField(focus) || sliderKeepsKey(focus, key->key())) return false;
  return handleKey(key->key(), key->modifiers());
}

bool FullscreenScreen::handleKey(int key, Qt::KeyboardModifiers modifiers) {
  // The keypad flag is ignored because keypad keys carry it, and on macOS the arrow keys do too.
  // Without the mask they would not count as plain.
  const bool plain = (modifiers & ~Qt::KeypadModifier) == Qt::NoModifier;
  if (plain && (key == Qt::Key_Escape || key == Qt::Key_F11)) {
    leave();
    return true;
  }
  // The arrows step through the folder here as in the main window.
  if (const std::optional<ShortcutIntent> step = photoStepFor(key); plain && step) {
    *step == ShortcutIntent::previousPhoto ? browser_.previousFile() : browser_.nextFile();
    // The key is consumed even if there is no photo to step to, so an arrow never moves on to a
    // control. With a modifier held, an arrow goes to the shortcut lookup below instead.
    return true;
  }
  const std::optional<ShortcutMatch> match = shortcutFor(key, modifiers);
  return match && runShortcut(match->intent);
}

// The keys the controls' tooltips name work here as in the main window.
bool FullscreenScreen::runShortcut(ShortcutIntent intent) {
  // Only the intents listed here work in this view. Another one returns false, and its key goes on
  // to the focused widget.
  const std::pair<ShortcutIntent, std::function<void()>> actions[] = {
      {ShortcutIntent::undo, [this] { edit_.undo(); }},
      {ShortcutIntent::redo, [this] { edit_.redo(); }},
      {ShortcutIntent::autoEnhance, [this] { autoEnhance(); }},
      {ShortcutIntent::toggleBeforeAfter, [this] { image_.toggleBeforeAfter(); }},
      {ShortcutIntent::zoom100, [this] { zoom100(); }},
      {ShortcutIntent::fitToWindow, [this] { fitToWindow(); }},
  };
  for (const auto& [bound, action] : actions) {
    if (bound != intent) continue;
    action();
    return true;
  }
  return false;
}

// There is no layout: both children are given the full window by hand, one over the other.
void FullscreenScreen::resizeEvent(QResizeEvent* event) {
  canvas_->setGeometry(rect());
  overlay_->setGeometry(rect());
  QWidget::resizeEvent(event);
}

void FullscreenScreen::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  activateWindow();
  // Gives the window itself the focus, so keys arrive here before a control has been clicked.
  setFocus();
}

void FullscreenScreen::closeEvent(QCloseEvent* event) {
  QWidget::closeEvent(event);
  // The flag is set before the signal goes out, so a slot that closes the window again does not
  // cause a second closed.
  if (closed_) return;
  closed_ = true;
  emit closed();
}

}  // namespace brumelin::app
