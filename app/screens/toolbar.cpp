/*
 * Lays out the bar's controls in one row and keeps them in step with the window. Clicks are
 * forwarded to the window or the image provider, and no control changes its own look in response.
 * Instead, the change signals of the providers, the side-by-side view and the canvas all lead to
 * one refresh, which reads the current state and sets every varying control from it.
 */
#include "screens/toolbar.h"

#include <QHBoxLayout>
#include <QLabel>

#include "providers/file_browser_provider.h"
#include "providers/image_provider.h"
#include "screens/home_screen.h"
#include "widgets/controls/toolbar_button.h"
#include "widgets/preview/image_canvas.h"
#include "widgets/preview/raw_image_viewer.h"
#include "widgets/preview/side_by_side_view.h"
#include "widgets/preview/view_transform.h"
#include "widgets/preview/zoom_math.h"

namespace brumelin::app {

Toolbar::Toolbar(HomeScreen& window, QWidget* parent) : QWidget(parent), window_(window) {
  setFixedHeight(barHeight);
  ProviderContainer& container = window.container();
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(8, 0, 8, 0);
  row->setSpacing(4);
  row->addWidget(makeSortSelector(container, this));
  row->addWidget(makeRatingFilterSelector(container, this));
  compare_ = new ToolbarButton(QStringLiteral("compare"), QString(), this);
  // Captures the container by reference, so it has to outlive the toolbar.
  connect(compare_, &QAbstractButton::clicked, this,
          [&container] { container.read(imageProvider).toggleBeforeAfter(); });
  row->addWidget(compare_);
  sideBySide_ =
      new ToolbarButton(QStringLiteral("view_column"), HomeScreen::sideBySideToolTip, this);
  connect(sideBySide_, &QAbstractButton::clicked, this, [this] { window_.toggleSideBySide(); });
  row->addWidget(sideBySide_);
  row->addStretch(1);
  ratingStrip_ = makeRatingStrip(container, this);
  row->addWidget(ratingStrip_);
  row->addStretch(1);
  zoomGroup_ = buildZoomGroup();
  row->addWidget(zoomGroup_);
  row->addStretch(1);
  QAbstractButton* exportButton = makeExportButton(container, this);
  connect(exportButton, &QAbstractButton::clicked, this, [this] { window_.showExportDialog(); });
  row->addWidget(exportButton);
  // Whatever refresh reads needs a signal here that announces its change, or the bar goes on
  // showing the old value. A signal too many does no harm, since refresh only copies state into
  // the controls.
  connect(&container.read(imageProvider), &StateHolder::changed, this, &Toolbar::refresh);
  connect(&container.read(fileBrowserProvider), &StateHolder::changed, this, &Toolbar::refresh);
  connect(&window_, &HomeScreen::sideBySideChanged, this, &Toolbar::refresh);
  connect(&window_.sideBySideView().viewTransform(), &ViewTransform::changed, this,
          &Toolbar::refresh);
  connect(&window_.sideBySideView().viewer(0), &RawImageViewer::pictureShown, this,
          &Toolbar::refresh);
  // The fitted photo's scale on screen follows the canvas's size.
  connect(&window_.canvas(), &ImageCanvas::resized, this, &Toolbar::refresh);
  // Must come last: the member pointers have no initial values, and refresh uses the buttons, the
  // strip, the zoom group and its label.
  refresh();
}

// The button starts without a parent and gets one from addWidget, as the layout already belongs to
// the group widget. The zoom action is a pointer to a member function of the window, called on
// window_ at each click.
ToolbarButton* Toolbar::addZoomButton(QLayout* layout, const QString& icon, const QString& toolTip,
                                      void (HomeScreen::*zoom)()) {
  auto* button = new ToolbarButton(icon, toolTip);
  connect(button, &QAbstractButton::clicked, this, [this, zoom] { (window_.*zoom)(); });
  layout->addWidget(button);
  return button;
}

// Puts the zoom controls in a widget of their own, so that refresh can show or hide them with one
// call. Also sets zoomLabel_, so it has to run before the first refresh.
QWidget* Toolbar::buildZoomGroup() {
  auto* group = new QWidget(this);
  auto* row = new QHBoxLayout(group);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(2);
  addZoomButton(row, QStringLiteral("zoom_out"), QStringLiteral("Zoom out (Ctrl+-)"),
                &HomeScreen::zoomOut);
  zoomLabel_ = new QLabel(group);
  zoomLabel_->setAlignment(Qt::AlignCenter);
  // Shorter texts all take the same width, which keeps the buttons beside the label in place as
  // the zoom changes.
  zoomLabel_->setMinimumWidth(44);
  // The default sans face has tabular digits, so the label does not jitter.
  QFont tabular = zoomLabel_->font();
  tabular.setPixelSize(12);
  zoomLabel_->setFont(tabular);
  zoomLabel_->setStyleSheet(QStringLiteral("color: #AAAAAA;"));
  row->addWidget(zoomLabel_);
  addZoomButton(row, QStringLiteral("zoom_in"), QStringLiteral("Zoom in (Ctrl+=)"),
                &HomeScreen::zoomIn);
  row->addSpacing(6);
  addZoomButton(row, QStringLiteral("fit_screen"), QStringLiteral("Fit to window (F)"),
                &HomeScreen::resetZoom);
  addZoomButton(row, QStringLiteral("photo_size_select_actual"), QStringLiteral("100% zoom (Z)"),
                &HomeScreen::zoom100);
  return group;
}

void Toolbar::refresh() {
  const ImageState& image = window_.container().read(imageProvider).state();
  const bool open = image.hasOpenPhoto();
  compare_->setEnabled(open);
  compare_->setActive(image.showingOriginal);
  // The doubled backslash in the source is one on screen, the key that toggles the comparison.
  compare_->setToolTip(image.showingOriginal ? QStringLiteral("Show edited (\\)")
                                             : QStringLiteral("Compare with original (\\)"));
  // Stays enabled while the view is shown, even if the selection no longer allows it, so that the
  // button can still close the view.
  sideBySide_->setEnabled(window_.canShowSideBySide() || window_.sideBySideShown());
  sideBySide_->setActive(window_.sideBySideShown());
  // Hidden widgets take no room in the row; the stretches fill it and the export button stays at
  // the right end.
  ratingStrip_->setVisible(open);
  zoomGroup_->setVisible(open);
  // The side-by-side view has a zoom of its own. Otherwise the text is worked out from the zoom
  // level, the canvas's viewport and the photo's displayed size.
  zoomLabel_->setText(window_.sideBySideShown()
                          ? window_.sideBySideView().zoomText()
                          : zoomLabelText(image.zoomLevel, window_.canvas().viewportSize(),
                                          image.displayWidth(), image.displayHeight()));
}

}  // namespace brumelin::app
