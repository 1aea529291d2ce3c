#pragma once
// The frosted-glass look shared by the floating controls of the full-screen
// view: whatever lies beneath, blurred, under a 70 % black ground, a hairline
// border of white at 10 % and rounded corners.

#include <QColor>
#include <QPainterPath>
#include <QPointer>
#include <QWidget>

namespace brumelin::app {

class GlassmorphicContainer : public QWidget {
  Q_OBJECT

 public:
  static constexpr double kRadius = 10.0;
  static constexpr double kBlurSigma = 20.0;
  static inline const QColor kGround{0, 0, 0, 179};       // 70 % black
  static inline const QColor kBorder{255, 255, 255, 26};  // 10 % white

  explicit GlassmorphicContainer(QWidget* parent = nullptr);

  // The widget drawn blurred behind the content (a sibling lower in the
  // stack); without one the ground lies over nothing.
  void setBackdrop(QWidget* beneath);

  // The rounded outline everything is clipped to.
  QPainterPath outline() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void paintBackdrop(QPainter& painter);

  QPointer<QWidget> beneath_;
};

}  // namespace brumelin::app
