#pragma once
// One action of the selection strip: a chip with an icon and a label in the
// action's colour, over that colour at 12 % and framed at 55 %.

#include <QColor>

#include "widgets/adjustments/chip.h"

namespace brumelin::app {

class StripAction : public Chip {
  Q_OBJECT

 public:
  StripAction(const QString& icon, const QString& label, const QString& toolTip,
              const QColor& colour, QWidget* parent = nullptr);

  QString label() const { return caption(); }
  const QColor& colour() const { return colour_; }

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString icon_;
  QColor colour_;
};

}  // namespace brumelin::app
