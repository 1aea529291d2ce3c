/*
 * Shows the two compared photos in equal halves with a caption over each. A change in the photo or
 * the rating holder runs showState, which refreshes both panes from the current states; zoom and
 * pan go past it, through the one ViewTransform that both viewers were given. Mouse events go to
 * the child widgets and not to this one, so an event filter notes which half the pointer is in,
 * and photoUnderPointer turns that into a path when asked.
 */
#include "widgets/preview/side_by_side_view.h"

#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

#include "providers/rating_provider.h"
#include "providers/side_by_side_provider.h"
#include "widgets/preview/raw_image_viewer.h"
#include "widgets/preview/view_transform.h"
#include "widgets/preview/zoom_math.h"

namespace brumelin::app {
namespace {

constexpr int kDividerWidth = 2;
constexpr int kCaptionMargin = 12;
const QColor kDivider(0x2A, 0x2A, 0x2A);

QLabel* captionLabel(QWidget* parent) {
  auto* label = new QLabel(parent);
  // The label lies over the viewer as its sibling, so without this a press on the caption would
  // not reach the viewer and could not start a drag.
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  label->setStyleSheet(QStringLiteral(
      "QLabel { background: rgba(0, 0, 0, 150); color: #F2F2F2; border: 1px solid rgba(255, 255, "
      "255, 60); border-radius: 4px; padding: 3px 9px; font-size: 12px; font-weight: 600; }"));
  return label;
}

}  // namespace

QString sideBySideCaption(const QString& path, int rating, const std::optional<QString>& error) {
  // A rating of 0 reads as unrated, which is also what showState passes for a path with no entry
  // in the ratings.
  QString text = QFileInfo(path).fileName() + QStringLiteral(" · ") +
                 (rating > 0 ? QStringLiteral("Rated %1").arg(rating) : QStringLiteral("Unrated"));
  if (error) text += QStringLiteral("\nFailed to load image: ") + *error;
  return text;
}

// The transform is made in the initialiser list because buildPane hands it to each viewer, and
// both panes have to exist before showState fills them.
SideBySideView::SideBySideView(ProviderContainer& container, QWidget* parent)
    : QWidget(parent),
      photos_(container.read(sideBySideProvider)),
      ratings_(container.read(ratingProvider)),
      transform_(new ViewTransform(this)) {
  setMinimumSize(1, 1);
  setFocusPolicy(Qt::ClickFocus);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(kDividerWidth);
  for (Pane& pane : panes_) {
    pane = buildPane();
    // Equal stretch keeps the halves equal: a width of 1002 less the 2-pixel gap leaves 500 each.
    row->addWidget(pane.frame, 1);
  }
  connect(&photos_, &StateHolder::changed, this, &SideBySideView::showState);
  connect(&ratings_, &StateHolder::changed, this, &SideBySideView::showState);
  // The signals report later changes only, so the present state is shown once here.
  showState();
}

// The frame has no layout of its own. The viewer gets its size from the Resize case in
// eventFilter, so the filter must be on the frame before the row first sizes it. Mouse tracking
// makes moves arrive with no button held.
SideBySideView::Pane SideBySideView::buildPane() {
  Pane pane;
  pane.frame = new QWidget(this);
  pane.frame->setMouseTracking(true);
  pane.frame->installEventFilter(this);
  pane.viewer = new RawImageViewer(*transform_, pane.frame);
  pane.viewer->setMouseTracking(true);
  pane.viewer->installEventFilter(this);
  pane.caption = captionLabel(pane.frame);
  return pane;
}

void SideBySideView::showState() {
  const SideBySideState& state = photos_.state();
  for (int side : {0, 1}) {
    const ComparedPhoto& photo = state.photos[side];
    const Pane& pane = panes_[side];
    // Without a preview the viewer keeps the picture it has. A rating change hands over the same
    // buffer object again, which is not decoded twice.
    if (photo.preview)
      pane.viewer->setBuffer(photo.preview->pixels, photo.preview->width, photo.preview->height);
    pane.caption->setText(sideBySideCaption(
        photo.path, ratings_.state().ratings.value(photo.path, 0), photo.errorMessage));
    // The label is in no layout, so it has to be fitted to its new text by hand.
    pane.caption->adjustSize();
    pane.caption->raise();
    placeCaption(pane);
  }
}

void SideBySideView::zoom100() {
  const RawImageViewer& left = viewer(0);
  // The right photo gets this scale too, whatever its own size. In halves 500 wide, a left photo
  // of 2000 pixels fitted to the width gives 4, at which a right one of 3000 pixels is drawn at 67
  // %.
  zoomTo100(*transform_, QSizeF(left.size()), left.image().width(), left.image().height());
}

QString SideBySideView::zoomText() const {
  const RawImageViewer& left = viewer(0);
  return zoomLabelText(transform_->scale(), QSizeF(left.size()), left.image().width(),
                       left.image().height());
}

QString SideBySideView::captionText(int side) const { return panes_[side].caption->text(); }

void SideBySideView::placeCaption(const Pane& pane) {
  pane.caption->move(kCaptionMargin, kCaptionMargin);
}

std::optional<QString> SideBySideView::photoUnderPointer() const {
  if (!hovered_) return std::nullopt;
  return photos_.state().photos[*hovered_].path;
}

bool SideBySideView::eventFilter(QObject* watched, QEvent* event) {
  for (int side : {0, 1}) {
    const Pane& pane = panes_[side];
    if (watched != pane.frame && watched != pane.viewer) continue;
    switch (event->type()) {
      case QEvent::Enter:
      case QEvent::MouseMove:
        hovered_ = side;
        break;
      case QEvent::Leave:
        // Leaving the viewer may only mean entering the frame around it, so just the frame's Leave
        // counts. The side check keeps it from clearing the other half if that was entered
        // already.
        if (watched == pane.frame && hovered_ == side) hovered_.reset();
        break;
      case QEvent::Resize:
        if (watched == pane.frame) pane.viewer->setGeometry(pane.frame->rect());
        break;
      default:
        break;
    }
  }
  // The base class stops nothing, so the watched widgets still handle these events themselves.
  return QWidget::eventFilter(watched, event);
}

// The panes lie over this fill, so it serves as the divider in the gap that the row's spacing
// leaves.
void SideBySideView::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), kDivider); }

}  // namespace brumelin::app
