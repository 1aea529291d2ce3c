#pragma once
// The develop panel of the full-screen view: the whole adjustment panel on
// glass under a header that moves it and folds it away. Its corner is kept
// in the full-screen state (and so across runs); a drag moves it by how far
// the pointer went, always leaving a piece of the header on screen.

#include <QPointF>
#include <optional>

#include "widgets/fullscreen/glassmorphic_container.h"

namespace brumelin::app {

class AdjustmentPanel;
class FloatingPanelHeader;
class FullscreenNotifier;
class ProviderContainer;

class FloatingAdjustPanel : public GlassmorphicContainer {
  Q_OBJECT

 public:
  FloatingAdjustPanel(ProviderContainer& container, QWidget* parent = nullptr);

  FloatingPanelHeader* header() const { return header_; }
  AdjustmentPanel* adjustments() const { return adjustments_; }
  bool isDragging() const { return drag_.has_value(); }

  // Its height on a screen of that size: the header, and while expanded the
  // panel's content up to 70 % of the screen (it scrolls beyond).
  int heightOn(QSize screen) const;

 signals:
  // Sections opened or closed: the panel wants another height.
  void contentResized();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Drag {
    QPointF pointerAtStart;
    QPointF panelAtStart;
  };

  void onDragStart(QPointF pointer);
  void onDragUpdate(QPointF pointer);
  void onDragEnd();
  void showThroughTheGlass();
  void showState();
  int contentHeight() const;
  QSize screenSize() const;

  FullscreenNotifier& fullscreen_;
  FloatingPanelHeader* header_;
  AdjustmentPanel* adjustments_;
  std::optional<Drag> drag_;
};

}  // namespace brumelin::app
