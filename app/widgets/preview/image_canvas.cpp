#include "widgets/preview/image_canvas.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "providers/image_provider.h"
#include "widgets/controls/busy_spinner.h"
#include "widgets/controls/text_label.h"
#include "widgets/preview/raw_image_viewer.h"
#include "widgets/preview/view_transform.h"
#include "widgets/preview/zoom_math.h"
#include "widgets/theme/icons.h"

namespace brumelin::app {
namespace {

const QColor kLoadingShade(0, 0, 0, qRound(0.38 * 255));
const QColor kErrorShade(0, 0, 0, qRound(0.54 * 255));
const QColor kErrorBorder(0x8B, 0x1A, 0x1A);
const QColor kErrorFill(0x1C, 0x1C, 0x1C);
const QColor kErrorIcon(0xEF, 0x53, 0x50);
const QColor kMutedIcon(0x5A, 0x5A, 0x5A);
constexpr double kErrorBoxRadius = 8.0;
constexpr int kErrorMessageWidth = 420;
constexpr int kBeforeLabelMargin = 12;

// Small and quiet: it names what is shown without hiding much of it.
QLabel* beforeLabel(QWidget* parent) {
  auto* label = new QLabel(QStringLiteral("Before"), parent);
  label->setObjectName(QStringLiteral("beforeLabel"));
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  label->setStyleSheet(QStringLiteral(
      "QLabel { background: rgba(0, 0, 0, 150); color: #F2F2F2; border: 1px solid rgba(255, 255, "
      "255, 60);"
      " border-radius: 4px; padding: 3px 9px; font-size: 12px; font-weight: 600; }"));
  label->adjustSize();
  label->hide();
  return label;
}

// A layer over the whole canvas: fills with a colour (possibly none) and
// centres its content. Mouse events pass through to the viewer below.
class Layer : public QWidget {
 public:
  Layer(QColor shade, QWidget* parent) : QWidget(parent), shade_(shade) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* outer = new QVBoxLayout(this);
    outer->addStretch();
    content_ = new QVBoxLayout;
    content_->setSpacing(12);
    outer->addLayout(content_);
    outer->addStretch();
  }
  QVBoxLayout& content() { return *content_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (shade_.alpha() > 0) QPainter(this).fillRect(rect(), shade_);
  }

 private:
  QColor shade_;
  QVBoxLayout* content_;
};

// The framed box of the error veil.
class ErrorBox : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(kErrorBorder, 1.5));
    painter.setBrush(kErrorFill);
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), kErrorBoxRadius,
                            kErrorBoxRadius);
  }
};

// One icon glyph, painted in a box with room around it so that no part of
// the glyph is cut off.
class Glyph : public QWidget {
 public:
  Glyph(QString name, int size, QColor color) : name_(std::move(name)), size_(size), color_(color) {
    setFixedSize(size + size / 2, size + size / 4);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    paintIcon(painter, rect(), name_, size_, color_);
  }

 private:
  QString name_;
  int size_;
  QColor color_;
};

QLabel* centredLabel(const QString& text, const QColor& color, int pixelSize, bool bold = false) {
  QLabel* label = textLabel(text, pixelSize, color, bold ? QFont::Bold : QFont::Normal);
  label->setAlignment(Qt::AlignCenter);
  return label;
}

Layer* emptyView(QWidget* parent) {
  auto* layer = new Layer(Qt::transparent, parent);
  layer->content().addWidget(new Glyph("photo_camera", 64, kMutedIcon), 0, Qt::AlignHCenter);
  layer->content().addWidget(
      centredLabel("Open an ARW file to begin", QColor(0x8A, 0x8A, 0x8A), 15));
  return layer;
}

Layer* loadingVeil(QWidget* parent) {
  auto* layer = new Layer(kLoadingShade, parent);
  layer->content().addWidget(new BusySpinner(28), 0, Qt::AlignHCenter);
  layer->content().addWidget(centredLabel("Loading…", QColor(0xC8, 0xC8, 0xC8), 14));
  return layer;
}

Layer* errorVeil(QWidget* parent, QLabel* message) {
  auto* layer = new Layer(kErrorShade, parent);
  auto* box = new ErrorBox;
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(28, 24, 28, 24);
  column->setSpacing(10);
  column->addWidget(new Glyph("error_outline", 40, kErrorIcon), 0, Qt::AlignHCenter);
  column->addWidget(centredLabel("Failed to load image", QColor(0xF2, 0xF2, 0xF2), 16, true));
  message->setWordWrap(true);
  message->setTextInteractionFlags(Qt::NoTextInteraction);
  column->addWidget(message);
  layer->content().addWidget(box, 0, Qt::AlignHCenter);
  return layer;
}

}  // namespace

ImageCanvas::ImageCanvas(ProviderContainer& container, ViewTransform* transform, QWidget* parent)
    : QWidget(parent),
      image_(container.read(imageProvider)),
      // Read before listening to the image holder, so that the display buffer
      // is already up to date whenever the canvas hears of a new state.
      displayBuffer_(container.read(displayBufferProvider)),
      transform_(transform ? transform : new ViewTransform(this)),
      viewer_(new RawImageViewer(*transform_, this)),
      emptyView_(emptyView(this)),
      loadingVeil_(loadingVeil(this)),
      errorMessage_(centredLabel({}, QColor(0xB4, 0xB4, 0xB4), 13)),
      errorVeil_(errorVeil(this, errorMessage_)),
      beforeLabel_(beforeLabel(this)) {
  setMinimumSize(1, 1);
  // A click on the photo takes the keyboard from a slider, so that the
  // arrows step through the folder again.
  setFocusPolicy(Qt::ClickFocus);
  viewer_->installEventFilter(this);
  connect(viewer_, &RawImageViewer::interactionEnded, this, &ImageCanvas::reportViewToHolder);
  connect(&image_, &StateHolder::changed, this, &ImageCanvas::showState);
  connect(&displayBuffer_, &StateHolder::changed, this, &ImageCanvas::showState);
  showState();
}

void ImageCanvas::showState() {
  const ImageState& state = image_.state();
  const std::optional<QByteArray>& buffer = displayBuffer_.state();
  if (buffer) viewer_->setBuffer(*buffer, state.displayWidth(), state.displayHeight());
  viewer_->setVisible(buffer.has_value());
  emptyView_->setVisible(!buffer && state.status == ImageLoadingStatus::idle &&
                         !state.hasOpenPhoto());
  loadingVeil_->setVisible(!buffer && state.status == ImageLoadingStatus::loading);
  errorVeil_->setVisible(state.status == ImageLoadingStatus::error);
  beforeLabel_->setVisible(buffer && state.showingOriginal);
  beforeLabel_->raise();
  showErrorMessage(state.errorMessage.value_or(QStringLiteral("Unknown error")));
}

// A wrapped label gets its height from a known width: as wide as the text up
// to a limit, so that a long message wraps instead of being cut off.
void ImageCanvas::showErrorMessage(const QString& message) {
  errorMessage_->setText(message);
  const int textWidth = errorMessage_->fontMetrics().horizontalAdvance(message) + 2;
  errorMessage_->setFixedWidth(std::min(textWidth, kErrorMessageWidth));
}

void ImageCanvas::reportViewToHolder() {
  image_.setZoom(transform_->scale());
  image_.setPan(transform_->translation().x(), transform_->translation().y());
}

void ImageCanvas::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), kCanvasBackground); }

void ImageCanvas::resizeEvent(QResizeEvent* event) {
  for (QWidget* layer : {static_cast<QWidget*>(viewer_), emptyView_, loadingVeil_, errorVeil_})
    layer->setGeometry(rect());
  placeBeforeLabel();
  QWidget::resizeEvent(event);
  emit resized();
}

void ImageCanvas::placeBeforeLabel() {
  beforeLabel_->move(width() - beforeLabel_->width() - kBeforeLabelMargin, kBeforeLabelMargin);
}

bool ImageCanvas::zoomByCtrlWheel(const QWheelEvent& event) {
  // Qt does not tell the left Ctrl key from the right one; either counts.
  if (!(event.modifiers() & Qt::ControlModifier)) return false;
  if (const std::optional<double> scale =
          zoomAroundViewportCenter(*transform_, viewportSize(), wheelZoomFactor(event)))
    image_.setZoom(*scale);
  return true;
}

void ImageCanvas::wheelEvent(QWheelEvent* event) {
  if (!zoomByCtrlWheel(*event)) event->ignore();
}

// Ctrl + wheel over the photo is claimed before the viewer would zoom about
// the pointer.
bool ImageCanvas::eventFilter(QObject* watched, QEvent* event) {
  if (watched == viewer_ && event->type() == QEvent::Wheel)
    return zoomByCtrlWheel(*static_cast<QWheelEvent*>(event));
  return QWidget::eventFilter(watched, event);
}

void ImageCanvas::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) emit doubleClicked();
}

void ImageCanvas::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton)
    emit contextMenuRequested(event->globalPosition().toPoint());
}

}  // namespace brumelin::app
