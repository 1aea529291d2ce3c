#pragma once
// The crop tool's choice of aspect ratio, floating at the top of the photo:
// a dark translucent pill with the chosen ratio's name that opens a menu of
// all ratios. The photo's own ratio comes first and is chosen at start.

#include <QAbstractButton>
#include <QList>
#include <QString>
#include <optional>

class QMenu;

namespace brumelin::app {

struct AspectPreset {
  QString label;
  std::optional<double> ratio;  // width / height in pixels; nothing for a free crop
  bool operator==(const AspectPreset&) const = default;
};

// "Original" (the photo's own ratio), "Free", then the common print and
// screen ratios, landscape before portrait.
QList<AspectPreset> aspectPresets(double imageAspect);

class AspectDropdown : public QAbstractButton {
  Q_OBJECT

 public:
  explicit AspectDropdown(double imageAspect, QWidget* parent = nullptr);

  const QList<AspectPreset>& presets() const { return presets_; }
  const AspectPreset& currentPreset() const { return presets_[current_]; }
  // The open menu of ratios, or nothing while it is closed.
  QMenu* openMenu() const { return menu_; }

  QSize sizeHint() const override;

 signals:
  void presetSelected(const AspectPreset& preset);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void showMenu();
  void choose(int index);

  QList<AspectPreset> presets_;
  int current_ = 0;
  QMenu* menu_ = nullptr;
};

}  // namespace brumelin::app
