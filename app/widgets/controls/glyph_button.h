#pragma once
// A flat button that draws one icon glyph, optionally with a short label
// beside it, in one of three colours: disabled, enabled, or active (active
// also lays a faint wash of the active colour behind it). The bar and toolbar
// buttons differ only in their colours and size.

#include <QAbstractButton>
#include <QColor>
#include <QString>

namespace brumelin::app {

struct GlyphColors {
  QColor disabled;
  QColor enabled;
  QColor active;
  bool washWhenActive = false;  // 15 % of the active colour behind the glyph
};

class GlyphButton : public QAbstractButton {
  Q_OBJECT

 public:
  static constexpr int iconSize = 16;

  GlyphButton(const QString& iconName, const QString& toolTip, GlyphColors colors,
              QWidget* parent = nullptr);

  void setIconName(const QString& name);
  const QString& iconName() const { return iconName_; }
  void setLabel(const QString& label);
  const QString& label() const { return label_; }
  void setActive(bool active);
  bool isActive() const { return active_; }
  // What the glyph is drawn in now.
  QColor currentColor() const;

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  QString iconName_;
  QString label_;
  GlyphColors colors_;
  bool active_ = false;
  bool hovered_ = false;
};

}  // namespace brumelin::app
