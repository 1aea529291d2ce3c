/*
 * Holds the rectangle being edited and turns mouse steps into changes of it. A press picks the
 * handle under the pointer, each move hands its step to `dragCrop`, and the result goes through
 * `setCrop`, as do presets and crops coming from the photo. `setCrop` and view changes meet in
 * `repaintIfChanged`, which compares a new painter with the last one and asks for a paint only
 * when they differ. `paintEvent` just draws the painter kept there.
 */
#include "widgets/preview/crop_overlay.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include "providers/edit_provider.h"
#include "widgets/preview/crop_overlay_controller.h"
#include "widgets/preview/view_transform.h"
#include "widgets/preview/zoom_math.h"

namespace brumelin::app {
namespace {

Qt::CursorShape cursorFor(std::optional<CropHandle> handle) {
  if (!handle) return Qt::ArrowCursor;
  switch (*handle) {
    case CropHandle::topLeft:
    case CropHandle::bottomRight:
      return Qt::SizeFDiagCursor;
    case CropHandle::topRight:
    case CropHandle::bottomLeft:
      return Qt::SizeBDiagCursor;
    case CropHandle::topMiddle:
    case CropHandle::bottomMiddle:
      return Qt::SizeVerCursor;
    case CropHandle::leftMiddle:
    case CropHandle::rightMiddle:
      return Qt::SizeHorCursor;
    case CropHandle::move:
      return Qt::SizeAllCursor;
  }
  // Reached only by a value that matches none of the cases above.
  return Qt::ArrowCursor;
}

}  // namespace

CropOverlay::CropOverlay(ProviderContainer& container, CropOverlayController& controller,
                         ViewTransform& transform, double imageAspect, QWidget* parent)
    : QWidget(parent),
      edit_(container.read(editProvider)),
      params_(container.read(currentEditParamsProvider)),
      controller_(controller),
      transform_(transform),
      imageAspect_(imageAspect),
      lockedAspect_(imageAspect),
      dropdown_(new AspectDropdown(imageAspect, this)) {
  setObjectName(QStringLiteral("cropOverlay"));
  // Without tracking, moves arrive only while a button is down, and the cursor would not change
  // over the handles.
  setMouseTracking(true);
  setGeometry(parent->rect());
  parent->installEventFilter(this);
  // Remembered as the starting point, so that a later edit which leaves the crop alone compares
  // equal in `takeCropFromPhoto`.
  storedCrop_ = params_.state().crop;
  setCrop(storedCrop_.value_or(CropRect::fullFrame()));
  connect(dropdown_, &AspectDropdown::presetSelected, this, &CropOverlay::onPresetSelected);
  connect(&transform_, &ViewTransform::changed, this, &CropOverlay::repaintIfChanged);
  connect(&params_, &StateHolder::changed, this, &CropOverlay::takeCropFromPhoto);
  controller_.attach(*this);
}

CropOverlay::~CropOverlay() { controller_.detach(*this); }

QRectF CropOverlay::imageRect() const {
  return displayedImageRect(QSizeF(size()), imageAspect_, transform_);
}

void CropOverlay::commit() {
  if (crop_ == CropRect::fullFrame())
    edit_.updateCrop(std::nullopt);
  else
    edit_.updateCrop(crop_);
}

void CropOverlay::reset() {
  // Set here by hand, because `takeCropFromPhoto` leaves the rectangle alone when the stored crop
  // goes away.
  setCrop(CropRect::fullFrame());
  edit_.updateCrop(std::nullopt);
}

void CropOverlay::onPresetSelected(const AspectPreset& preset) {
  lockedAspect_ = preset.ratio;
  // The crop is measured in fractions of the photo's sides, so the wanted ratio is divided by the
  // photo's own: a square on a 1.5 photo asks for 1 / 1.5, about 0.67.
  setCrop(preset.ratio ? CropRect::centredForAspect(*preset.ratio / imageAspect_)
                       : CropRect::fullFrame());
}

void CropOverlay::setCrop(const CropRect& crop) {
  crop_ = crop;
  repaintIfChanged();
}

// An undo brings another stored crop, which replaces the rectangle; other
// edits, a removed crop or a change mid-drag leave the user's rectangle be.
void CropOverlay::takeCropFromPhoto() {
  const std::optional<CropRect>& stored = params_.state().crop;
  if (activeHandle_ || stored == storedCrop_) return;
  // Recorded even when empty: if crop A is removed and then comes back, the second change still
  // differs from what is held here, and A is shown again.
  storedCrop_ = stored;
  if (stored) setCrop(*stored);
}

void CropOverlay::repaintIfChanged() {
  const CropPainter next(crop_, imageRect());
  if (painter_ && !next.shouldRepaint(*painter_)) return;
  painter_ = next;
  update();
}

bool CropOverlay::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize)
    setGeometry(parentWidget()->rect());
  // The base class lets the event through, so the parent still handles its own resize.
  return QWidget::eventFilter(watched, event);
}

void CropOverlay::resizeEvent(QResizeEvent* event) {
  dropdown_->move((width() - dropdown_->width()) / 2, dropdownTopGap);
  // The photo's place depends on the widget's size, so the painter must be compared again.
  repaintIfChanged();
  QWidget::resizeEvent(event);
}

void CropOverlay::paintEvent(QPaintEvent*) {
  if (!painter_) return;
  QPainter painter(this);
  painter_->paint(painter);
}

void CropOverlay::mousePressEvent(QMouseEvent* event) {
  // Every press is the overlay's: the viewer below does not pan in crop mode.
  event->accept();
  if (event->button() != Qt::LeftButton) return;
  // No handle under the pointer leaves this empty, and the moves that follow only set the cursor.
  activeHandle_ = handleAt(event->position(), cropRectOnScreen());
  lastPointer_ = event->position();
}

void CropOverlay::mouseMoveEvent(QMouseEvent* event) {
  event->accept();
  if (!activeHandle_) return showCursorFor(event->position());
  const QPointF delta = normalisedDelta(event->position() - lastPointer_, imageRect());
  // Steps run from move to move, not from the press: a pointer at 100, 110, then 115 gives 10 and
  // 5. Left at 100, the second step would count the first 10 again.
  lastPointer_ = event->position();
  setCrop(dragCrop(crop_, *activeHandle_, delta, lockedAspect_, imageAspect_));
}

void CropOverlay::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  if (event->button() == Qt::LeftButton) activeHandle_.reset();
}

// Qt's default would handle this as another press; accepting it also keeps it from the canvas,
// which would report a double click.
void CropOverlay::mouseDoubleClickEvent(QMouseEvent* event) { event->accept(); }

void CropOverlay::showCursorFor(QPointF pointer) {
  setCursor(cursorFor(handleAt(pointer, cropRectOnScreen())));
}

// The plain wheel zooms here, as Ctrl + wheel does on the canvas: the crop
// tool has no use for panning by wheel.
void CropOverlay::wheelEvent(QWheelEvent* event) {
  event->accept();
  zoomAroundViewportCenter(transform_, QSizeF(size()), wheelZoomFactor(*event));
}

}  // namespace brumelin::app
