#pragma once
// The text buttons of the full-screen top bar ("Auto", "B&W"): 28 high, the
// caption in the accent colour, or black on an accent fill while active.

#include <QAbstractButton>
#include <QColor>

namespace brumelin::app {

class TopBarTextButton : public QAbstractButton {
  Q_OBJECT

 public:
  static constexpr int kHeight = 28;

  // The caption is drawn as written: "B&W" makes no keyboard shortcut.
  TopBarTextButton(const QString& caption, const QString& toolTip, QWidget* parent = nullptr);

  const QString& caption() const { return caption_; }
  void setActive(bool active);
  bool isActive() const { return active_; }
  // What the caption is drawn in now.
  QColor captionColor() const;

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QFont captionFont() const;

  QString caption_;
  bool active_ = false;
};

}  // namespace brumelin::app
