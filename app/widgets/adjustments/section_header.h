#pragma once
// The header of a collapsible settings section: a chevron that turns with the
// section, the title (light blue while the section differs from its
// defaults), an optional "Auto" and a "Reset" button. A click anywhere else
// on the header toggles the section.

#include <QColor>
#include <QVariantAnimation>
#include <QWidget>

namespace brumelin::app {

class HeaderButton;

class SectionHeader : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kHeight = 36;
  static constexpr int kTurnMs = 150;

  SectionHeader(const QString& title, bool expanded, bool withAuto, QWidget* parent = nullptr);

  QString title() const { return title_; }
  bool isExpanded() const { return expanded_; }
  // Turns the chevron; toggling is the owner's decision.
  void setExpanded(bool expanded);
  void setChanged(bool changed);
  QColor titleColor() const;

  HeaderButton* resetButton() const { return reset_; }
  HeaderButton* autoButton() const { return auto_; }  // nullptr without one
  // Degrees: 0 pointing down (expanded), -90 a quarter turn left (collapsed).
  double chevronAngle() const { return angle_; }

 signals:
  void toggled();
  void resetClicked();
  void autoClicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  static double angleFor(bool expanded) { return expanded ? 0.0 : -90.0; }

  QString title_;
  bool expanded_;
  bool changed_ = false;
  double angle_;
  QVariantAnimation turn_;
  HeaderButton* auto_ = nullptr;
  HeaderButton* reset_;
};

}  // namespace brumelin::app
