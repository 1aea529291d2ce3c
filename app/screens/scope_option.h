#pragma once
// One choice of what to export: a radio mark and its text on one row. The
// whole row takes the click; a disabled row is grey and takes none.

#include <QAbstractButton>

namespace brumelin::app {

class ScopeOption : public QAbstractButton {
  Q_OBJECT

 public:
  static constexpr int rowHeight = 28;

  explicit ScopeOption(const QString& text, QWidget* parent = nullptr);

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace brumelin::app
