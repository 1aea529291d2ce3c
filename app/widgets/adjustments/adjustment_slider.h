#pragma once
// One numeric setting as a row: its label, a slider and a value box. A click
// on the value box opens it for typing a value, a double click puts the
// setting back to its default. Shared by every settings panel, the
// full-screen floating panel among them.

#include <QColor>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <optional>

class QLabel;
class QLineEdit;
class QSlider;
class QStackedWidget;

namespace brumelin::app {

struct DevelopSetting;

struct SliderDescription {
  QString label;
  double min = 0.0;
  double max = 100.0;
  double defaultValue = 0.0;
  int decimals = 0;   // in the value box and the typed text
  int divisions = 0;  // 0: derived from range and decimals (autoDivisions)

  static SliderDescription of(const DevelopSetting& setting);
};

// Steps of a slider that was given none: the range in units of the shown
// precision (a quarter unit without decimals), kept between 100 and 2000.
int autoDivisions(double min, double max, int decimals);
// The slider step that shows `value`, which is clamped to [min, max] first.
int stepOf(double value, double min, double max, int divisions);
double valueAtStep(int step, double min, double max, int divisions);
// Fixed notation with the slider's decimals; never "-0".
QString formatValue(double value, int decimals);
// A typed value: a finite number in C notation, else nothing.
std::optional<double> parseValue(const QString& text);

class AdjustmentSlider : public QWidget {
  Q_OBJECT

 public:
  explicit AdjustmentSlider(SliderDescription description, QWidget* parent = nullptr);

  const SliderDescription& description() const { return description_; }
  int divisions() const;
  double value() const { return value_; }
  // The value from state: redrawn, never reported back through valueChanged.
  void setValue(double value);

  bool isEditing() const { return editing_; }
  QString valueText() const;
  QColor valueColor() const;
  QSlider* slider() const { return slider_; }
  QLabel* valueBox() const { return box_; }
  QLineEdit* editor() const { return editor_; }

  void resetToDefault();
  void startEditing();
  // Takes the typed value when it is a number (clamped to the range) and
  // leaves typing in every case.
  void commitText();
  void cancelEditing();

 signals:
  // Every new value the user gives: while dragging, clicking, typing or resetting.
  void valueChanged(double value);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void onSliderMoved(int step);
  void leaveEditing();
  void showValue();
  bool filterValueBox(QEvent* event);
  bool filterEditor(QEvent* event);

  SliderDescription description_;
  double value_;
  bool editing_ = false;
  bool releaseEndsDoubleClick_ = false;
  QLabel* label_;
  QSlider* slider_;
  QStackedWidget* valueStack_;
  QLabel* box_;
  QLineEdit* editor_;
  QTimer singleClick_;  // a click opens the box only once it cannot be a double click
};

}  // namespace brumelin::app
