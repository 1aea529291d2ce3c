#pragma once
// A small rounded text button, filled while it stands for something active
// (the header's "Auto" and "B&W", the flip chips) and outlined otherwise.

#include <QAbstractButton>
#include <QColor>
#include <optional>

namespace brumelin::app {

class Chip : public QAbstractButton {
  Q_OBJECT

 public:
  // The caption is drawn as written: "B&W" makes no keyboard shortcut.
  explicit Chip(const QString& caption, QWidget* parent = nullptr);

  QString caption() const { return caption_; }
  void setCaption(const QString& caption);

  // No fill draws the outline only; the text is dark on a light fill.
  void setFill(std::optional<QColor> fill);
  // The fill as drawn now: none while disabled.
  std::optional<QColor> fill() const;

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString caption_;
  std::optional<QColor> fill_;
};

}  // namespace brumelin::app
