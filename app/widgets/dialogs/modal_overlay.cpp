/*
 * Lays a widget over a whole window and keeps input to the card on it. While it is shown, a filter
 * on the application sees events before their receivers do and swallows input meant for the rest
 * of the window; a second filter, on the window itself, keeps the overlay at the window's size.
 * Focus is moved into the card on showing, kept there by focusCard and focusNextPrevChild, and
 * given back on hiding. Without a parent neither filter is installed and application modality does
 * the blocking.
 */
#include "widgets/dialogs/modal_overlay.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>
#include <algorithm>

namespace brumelin::app {
namespace {

const QColor kDim{0, 0, 0, 138};

bool isInput(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::TabletPress:
    case QEvent::TouchBegin:
      return true;
    default:
      return false;
  }
}

bool takesTabFocus(const QWidget* widget) {
  return (widget->focusPolicy() & Qt::TabFocus) && widget->isVisible() && widget->isEnabled();
}

}  // namespace

// A 400 x 300 card in an 800 x 600 area sits at (200, 150). In an area 300 wide the left edge
// would be -50 and is raised to 0, so the card's start stays visible.
QRect centredCardRect(QSize area, QSize card) {
  const int left = std::max(0, (area.width() - card.width()) / 2);
  const int top = std::max(0, (area.height() - card.height()) / 2);
  return {QPoint(left, top), card};
}

ModalOverlay::ModalOverlay(QWidget* parent) : QWidget(parent ? parent->window() : nullptr) {
  // Clicks the card leaves alone end here, not in the window underneath.
  setAttribute(Qt::WA_NoMousePropagation);
  if (coversWindow()) {
    parentWidget()->installEventFilter(this);
  } else {
    setWindowModality(Qt::ApplicationModal);
  }
  hide();
}

// Covers deletion while the overlay is up: once this destructor has run, the hideEvent override
// below is no longer called.
ModalOverlay::~ModalOverlay() { qApp->removeEventFilter(this); }

void ModalOverlay::setCard(QWidget* card) {
  card_ = card;
  card_->setParent(this);
  placeCard();
}

bool ModalOverlay::isUpOver(const QWidget* window) {
  if (window == nullptr) return false;
  // The constructor makes each covering overlay a direct child of the top-level window, so pass
  // that window; a widget inside it would find nothing.
  const auto overlays = window->findChildren<ModalOverlay*>(Qt::FindDirectChildrenOnly);
  return std::any_of(overlays.begin(), overlays.end(),
                     [](const ModalOverlay* overlay) { return overlay->isVisible(); });
}

bool ModalOverlay::event(QEvent* event) {
  // A layout request comes when the card's content changes its size hint.
  if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Resize) placeCard();
  return QWidget::event(event);
}

bool ModalOverlay::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize) {
    // Done while hidden too, and returns false so that the window still handles its own resize.
    setGeometry(parentWidget()->rect());
    return false;
  }
  return isVisible() && swallowsOutside(watched, event);
}

bool ModalOverlay::swallowsOutside(QObject* watched, QEvent* event) {
  auto* widget = qobject_cast<QWidget*>(watched);
  const auto* surface = qobject_cast<QWindow*>(watched);
  // Events reach the native window object first and the widgets after it, so both count as ours.
  // Other windows, such as a popup, are left alone.
  const bool ourWindow =
      widget ? widget->window() == window() : surface && surface == window()->windowHandle();
  if (!ourWindow) return false;
  if (event->type() == QEvent::ShortcutOverride) {
    // Taken as a plain key: none of the window's shortcuts and actions fire,
    // and the card's widgets still get every key.
    event->accept();
    return true;
  }
  // Events of the native window go on to be delivered to a widget, where they are judged by their
  // target.
  if (widget == nullptr || widget == this || isAncestorOf(widget)) return false;
  if (event->type() == QEvent::FocusIn) {
    // Queued, so that focus is moved back only after the present focus change has finished.
    QMetaObject::invokeMethod(this, &ModalOverlay::focusCard, Qt::QueuedConnection);
    return false;
  }
  if (!isInput(event->type())) return false;
  const auto* key = event->type() == QEvent::KeyPress ? static_cast<QKeyEvent*>(event) : nullptr;
  // Escape may arrive at a widget outside the card that still has focus; it is swallowed there but
  // still asks to dismiss.
  if (key && key->key() == Qt::Key_Escape) emit dismissRequested();
  return true;
}

bool ModalOverlay::insideCard(const QWidget* widget) const {
  // The card does not count as inside itself, and neither does null.
  return card_ && card_->isAncestorOf(widget);
}

void ModalOverlay::showEvent(QShowEvent* event) {
  if (coversWindow()) {
    setGeometry(parentWidget()->rect());
    raise();
    // Must be read before focusCard moves the focus.
    focusBefore_ = window()->focusWidget();
    qApp->installEventFilter(this);
  }
  placeCard();
  QWidget::showEvent(event);
  focusCard();
}

void ModalOverlay::hideEvent(QHideEvent* event) {
  qApp->removeEventFilter(this);
  // The pointer turns null if that widget was deleted meanwhile.
  if (focusBefore_ && focusBefore_->isVisible()) focusBefore_->setFocus(Qt::OtherFocusReason);
  QWidget::hideEvent(event);
}

void ModalOverlay::placeCard() {
  if (!card_) return;
  const QSize wanted =
      card_->sizeHint().boundedTo(card_->maximumSize()).expandedTo(card_->minimumSize());
  if (!coversWindow()) {
    // Resizing brings a Resize event that calls placeCard again; equal sizes end it there.
    if (size() != wanted) resize(wanted);
    card_->setGeometry(QRect(QPoint(0, 0), wanted));
    return;
  }
  card_->setGeometry(centredCardRect(size(), wanted));
}

void ModalOverlay::focusCard() {
  if (!card_ || !isVisible() || insideCard(QApplication::focusWidget())) return;
  QWidget* first = card_;
  // The focus chain is a ring, so the walk ends at the card itself when nothing in it takes Tab,
  // and the card then gets the focus.
  do {
    first = first->nextInFocusChain();
  } while (first != card_ && !(insideCard(first) && takesTabFocus(first)));
  first->setFocus(Qt::TabFocusReason);
}

bool ModalOverlay::focusNextPrevChild(bool next) {
  if (!card_) return QWidget::focusNextPrevChild(next);
  // Tab walks the window's whole focus chain; only the card's part counts.
  QWidget* const from = insideCard(focusWidget()) ? focusWidget() : card_;
  QWidget* candidate = from;
  do {
    candidate = next ? candidate->nextInFocusChain() : candidate->previousInFocusChain();
    if (insideCard(candidate) && takesTabFocus(candidate)) {
      candidate->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
      return true;
    }
  } while (candidate != from);
  return false;
}

void ModalOverlay::paintEvent(QPaintEvent*) {
  if (!coversWindow()) return;
  QPainter painter(this);
  painter.fillRect(rect(), kDim);
}

void ModalOverlay::mousePressEvent(QMouseEvent* event) {
  // With no card set, a click is taken but asks for nothing.
  if (coversWindow() && card_ && !card_->geometry().contains(event->position().toPoint()))
    emit dismissRequested();
  event->accept();
}

void ModalOverlay::keyPressEvent(QKeyEvent* event) {
  // Keys the card leaves alone stop here: the window underneath must not
  // act on them.
  if (event->key() == Qt::Key_Escape) emit dismissRequested();
  event->accept();
}

}  // namespace brumelin::app
