/*
 * Shows an RGBA buffer under a shared pan-and-zoom transform. `setBuffer` has the pixels converted
 * on a worker thread and `showDecoded` takes over the result, so the last picture stays up in the
 * meantime. Drags and the wheel write only to the transform, whose change signal asks for the
 * repaint; `interactionEnded` then tells listeners that the view can be read.
 */
#include "widgets/preview/raw_image_viewer.h"

#include <QMouseEvent>
#include <QPainter>
#include <QtConcurrent/QtConcurrentRun>
#include <cmath>

#include "utils/when_finished.h"
#include "widgets/controls/busy_spinner.h"
#include "widgets/preview/view_transform.h"
#include "widgets/preview/zoom_math.h"

namespace brumelin::app {
namespace {

// One wheel notch (120 eighths of a degree) zooms by this much.
constexpr double kWheelNotchZoom = 1.2;

QImage decodeRgba(const QByteArray& rgba, int width, int height) {
  // Widened before multiplying, since 30000 x 20000 x 4 is past the range of an int. A buffer too
  // short for its size gives a null image, which `showDecoded` drops.
  if (qsizetype(width) * height * 4 > rgba.size()) return {};
  const QImage view(reinterpret_cast<const uchar*>(rgba.constData()), width, height, width * 4,
                    QImage::Format_RGBA8888);
  // A converted copy: owns its pixels and is the raster engine's fastest to draw.
  return view.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

}  // namespace

RawImageViewer::RawImageViewer(ViewTransform& transform, QWidget* parent)
    : QWidget(parent), transform_(transform), spinner_(new BusySpinner(24, this)) {
  connect(&transform_, &ViewTransform::changed, this, qOverload<>(&QWidget::update));
}

void RawImageViewer::setBuffer(const QByteArray& rgba, int width, int height) {
  // The same data pointer means the same shared bytes, so repeated calls with one buffer start no
  // new work. Holding `buffer_` keeps those bytes alive, so a different buffer cannot turn up at
  // their address.
  if (hasBuffer_ && rgba.constData() == buffer_.constData()) return;
  buffer_ = rgba;
  hasBuffer_ = true;
  if (width <= 0 || height <= 0) return;
  const quint64 ticket = ++requested_;
  whenFinished(QtConcurrent::run(decodeRgba, rgba, width, height), this,
               [this, ticket, rgba](const QFuture<QImage>& decoded) {
                 showDecoded(decoded.result(), ticket, rgba);
               });
}

void RawImageViewer::showDecoded(QImage decoded, quint64 ticket, const QByteArray& rgba) {
  // Conversions may finish out of order: if ticket 5 arrives before 4, `shown_` is 5 and the older
  // picture is dropped.
  if (ticket <= shown_ || decoded.isNull()) return;
  shown_ = ticket;
  image_ = std::move(decoded);
  spinner_->hide();
  update();
  emit pictureShown(rgba);
}

std::optional<QRectF> RawImageViewer::visiblePart() const {
  return brumelin::app::visibleRegion(QSizeF(size()), image_.width(), image_.height(), transform_);
}

void RawImageViewer::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // Filled before the transform is set, so the background covers the widget and does not move with
  // the photo.
  painter.fillRect(rect(), kCanvasBackground);
  if (image_.isNull()) return;
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.setTransform(transform_.toQTransform());
  painter.drawImage(fittedImageRect(size(), image_.width(), image_.height()), image_);
}

void RawImageViewer::resizeEvent(QResizeEvent* event) {
  spinner_->move((width() - spinner_->width()) / 2, (height() - spinner_->height()) / 2);
  QWidget::resizeEvent(event);
}

void RawImageViewer::mousePressEvent(QMouseEvent* event) {
  // Ignored events go on to the parent; that is how the canvas hears of right-button releases and
  // double clicks.
  if (event->button() != Qt::LeftButton) return event->ignore();
  dragFrom_ = event->position();
  setCursor(Qt::ClosedHandCursor);
}

void RawImageViewer::mouseMoveEvent(QMouseEvent* event) {
  if (!dragFrom_) return event->ignore();
  const QPointF moved = event->position() - *dragFrom_;
  dragFrom_ = event->position();
  const QPointF t = transform_.translation() + moved;
  transform_.setTransform(transform_.scale(), t.x(), t.y());
}

void RawImageViewer::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !dragFrom_) return event->ignore();
  dragFrom_.reset();
  unsetCursor();
  emit interactionEnded();
}

void RawImageViewer::mouseDoubleClickEvent(QMouseEvent* event) { event->ignore(); }

void RawImageViewer::wheelEvent(QWheelEvent* event) {
  const int notches = event->angleDelta().y();
  if (notches == 0) return event->ignore();
  const double from = transform_.scale();
  // Two notches (240) zoom by 1.2 squared, 1.44; half a notch (60) by about 1.1.
  const double to =
      std::clamp(from * std::pow(kWheelNotchZoom, notches / 120.0), kMinViewScale, kMaxViewScale);
  // The photo point under the pointer stays under it.
  const QPointF pointer = event->position();
  // With the pointer at 300, a translation of 100 and a zoom from 1 to 2, the result is 300 - 200
  // * 2 = -100, and photo point 200 lands on 300 again. The ratio uses the clamped scale, so at
  // the limit the photo does not drift.
  const QPointF t = pointer - (pointer - transform_.translation()) * (to / from);
  transform_.setTransform(to, t.x(), t.y());
  emit interactionEnded();
}

}  // namespace brumelin::app
