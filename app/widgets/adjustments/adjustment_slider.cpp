/*
 * Keeps one number in step across a slider, a value box and a typing field, with value_ as the one
 * they all show. A drag or an arrow key changes the integer step, which onSliderMoved turns into a
 * value; typing and resetting set value_ directly, so such a value may lie between two steps. Each
 * of these redraws through showValue, which blocks the slider's signals, and then emits
 * valueChanged. setValue redraws the same way without emitting, so state can be written back
 * without a loop. Clicks on the box and keys in the field arrive through event filters.
 */
#include "widgets/adjustments/adjustment_slider.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QSlider>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionSlider>
#include <algorithm>
#include <cmath>

#include "models/develop_settings_table.h"
#include "widgets/adjustments/panel_style.h"
#include "widgets/theme/theme.h"

namespace brumelin::app {

using namespace panel_style;

namespace {

constexpr int kRowHeight = 28;

// Jumps to the clicked place instead of paging, then drags from there; the
// wheel is left to the scrolling panel so that scrolling never edits. With
// the keyboard, the arrows move one step and Shift with them ten; Escape
// gives the keys back to the window. Shift held while dragging moves a tenth
// as fast as the pointer, for settings finer than a pixel of the track.
class JumpSlider : public QSlider {
 public:
  static constexpr int kShiftSteps = 10;
  static constexpr double kFineDrag = 0.1;

  JumpSlider() : QSlider(Qt::Horizontal) {
    setSingleStep(1);
    setPageStep(kShiftSteps);
  }

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    // Moving the handle under the pointer first lets the base class see a press on the handle and
    // start a drag. The anchor is taken last, from the position the jump left.
    if (event->button() == Qt::LeftButton) jumpTo(event->position().toPoint());
    QSlider::mousePressEvent(event);
    fineUsed_ = false;
    anchor(event->position().x(), event->modifiers());
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    const bool fine = event->modifiers() & Qt::ShiftModifier;
    const double x = event->position().x();
    if (isSliderDown() && (fine || fineUsed_))
      dragFrom(x, fine);
    else
      QSlider::mouseMoveEvent(event);
    // Kept up to date on plain moves too, so that a later change of Shift can anchor where the
    // pointer last was.
    lastX_ = x;
  }
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Escape) {
      // The event stays accepted, so this Escape gives up the focus and does not go on to the
      // parent widgets.
      clearFocus();
      return;
    }
    if (event->modifiers() & Qt::ShiftModifier) {
      // The page step was set to kShiftSteps, so the base class does the ten steps itself, with
      // its own bounds and signals.
      if (const std::optional<SliderAction> action = tenStepsFor(event->key())) {
        triggerAction(*action);
        return;
      }
    }
    QSlider::keyPressEvent(event);
  }
  void wheelEvent(QWheelEvent* event) override { event->ignore(); }

 private:
  static std::optional<SliderAction> tenStepsFor(int key) {
    if (key == Qt::Key_Right || key == Qt::Key_Up) return SliderPageStepAdd;
    if (key == Qt::Key_Left || key == Qt::Key_Down) return SliderPageStepSub;
    return std::nullopt;
  }
  void anchor(double x, Qt::KeyboardModifiers modifiers) {
    anchorX_ = lastX_ = x;
    anchorStep_ = sliderPosition();
    fine_ = modifiers & Qt::ShiftModifier;
  }
  // Once Shift has been held, the drag stays relative to the handle: Shift
  // pressed or let go goes on from where the handle is.
  void dragFrom(double x, bool fine) {
    fineUsed_ = true;
    if (fine != fine_) anchor(lastX_, fine ? Qt::ShiftModifier : Qt::NoModifier);
    // Measured from the anchor, not from the last event, so that fractions add up: at 2 steps per
    // pixel with Shift, a pixel is worth 0.2 step and 30 pixels make 6, where rounding pixel by
    // pixel would never move.
    const double moved = (x - anchorX_) * stepsPerPixel() * (fine ? kFineDrag : 1.0);
    setSliderPosition(static_cast<int>(std::lround(anchorStep_ + moved)));
  }
  // The style is asked for the geometry, so the handle width set in kSliderStyle counts here and
  // in the drag arithmetic.
  QRect handleRect() const {
    QStyleOptionSlider option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
  }
  QRect grooveRect() const {
    QStyleOptionSlider option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
  }
  double stepsPerPixel() const {
    // The handle's own width is no travel. The lower bound keeps a groove no wider than the handle
    // from dividing by zero.
    const int span = std::max(1, grooveRect().width() - handleRect().width());
    return double(maximum() - minimum()) / span;
  }
  void jumpTo(QPoint point) {
    const QRect handle = handleRect();
    // Grabbing the handle away from its centre must not shift the value.
    if (handle.contains(point)) return;
    const QRect groove = grooveRect();
    const int span = groove.width() - handle.width();
    // Puts the handle's centre at the pointer: with a 12-pixel handle, a 212-pixel groove starting
    // at 0 and a range of 0 to 400, a click at 106 gives x 100 in a span of 200, so step 200.
    const int x = point.x() - groove.x() - handle.width() / 2;
    setValue(QStyle::sliderValueFromPosition(minimum(), maximum(), x, span));
  }

  double anchorX_ = 0;
  double lastX_ = 0;
  double anchorStep_ = 0;
  bool fine_ = false;
  bool fineUsed_ = false;
};

const char* const kSliderStyle = R"(
QSlider { background: transparent; }
QSlider::groove:horizontal { height: 3px; background: #3A3A3A; border-radius: 1px; }
QSlider::sub-page:horizontal { height: 3px; background: %accent; border-radius: 1px; }
QSlider::sub-page:horizontal:disabled { background: #555555; }
QSlider::handle:horizontal { width: 12px; margin: -5px 0; border-radius: 6px; background: #E6E6E6; }
QSlider::handle:horizontal:hover { background: #FFFFFF; }
QSlider::handle:horizontal:disabled { background: #777777; }
)";

const char* const kEditorStyle = R"(
QLineEdit { background: #1E1E1E; color: #EEEEEE; border: 1px solid %accent; border-radius: 3px; padding: 0 2px; }
)";

QFont textFont(const QFont& base) {
  QFont font = base;
  font.setPixelSize(kRowTextPixels);
  return font;
}

}  // namespace

SliderDescription SliderDescription::of(const DevelopSetting& setting) {
  return {QString::fromUtf8(setting.label.data(), static_cast<qsizetype>(setting.label.size())),
          setting.min,
          setting.max,
          setting.defaultValue(),
          setting.decimals,
          setting.divisions};
}

// A range of -5 to 5 with two decimals gives 1000 steps and 0 to 100 without decimals 400; 0 to 1
// with one decimal comes to 10 and is raised to 100.
int autoDivisions(double min, double max, int decimals) {
  const double range = max - min;
  const double perUnit = decimals >= 2 ? 100.0 : decimals == 1 ? 10.0 : 4.0;
  const long steps = std::lround(range * perUnit);
  return static_cast<int>(std::clamp(steps, 100L, 2000L));
}

// Needs max above min, as the range is the divisor. NaN would pass through the clamp and has no
// integer to round to, so it shows as step 0. From -5 to 5 in 1000 steps, 0.3 gives 5.3 / 10 *
// 1000 = 530, which valueAtStep turns back into 0.3.
int stepOf(double value, double min, double max, int divisions) {
  if (std::isnan(value)) return 0;
  const double clamped = std::clamp(value, min, max);
  return static_cast<int>(std::lround((clamped - min) / (max - min) * divisions));
}

double valueAtStep(int step, double min, double max, int divisions) {
  const double value = min + (max - min) * step / divisions;
  // Drops the last-bit noise of the division (-5 + 5.3 is 0.2999…98), which
  // would otherwise reach the settings.
  return std::round(value * 1e6) / 1e6;
}

QString formatValue(double value, int decimals) {
  const double scale = std::pow(10.0, decimals);
  // Rounded before printing so that the zero test sees what will be shown: -0.04 with one decimal
  // becomes -0.0 here and prints as 0.0.
  double shown = std::round(value * scale) / scale;
  if (shown == 0.0) shown = 0.0;  // -0.0 becomes 0.0
  return QString::number(shown, 'f', decimals);
}

// An empty field or a lone sign gets past the editor's validator and ends here as nothing.
std::optional<double> parseValue(const QString& text) {
  bool ok = false;
  const double value = QLocale::c().toDouble(text.trimmed(), &ok);
  if (!ok || !std::isfinite(value)) return std::nullopt;
  return value;
}

// value_ reads the default from description_, not from the parameter, which has been moved from by
// then; this relies on description_ being declared before value_.
AdjustmentSlider::AdjustmentSlider(SliderDescription description, QWidget* parent)
    : QWidget(parent),
      description_(std::move(description)),
      value_(description_.defaultValue),
      label_(new QLabel),
      slider_(new JumpSlider),
      valueStack_(new QStackedWidget),
      box_(new QLabel),
      editor_(new QLineEdit) {
  setFixedHeight(kRowHeight);

  styleRowLabel(*label_);
  label_->setText(
      label_->fontMetrics().elidedText(description_.label, Qt::ElideRight, kLabelWidth));
  if (label_->text() != description_.label) label_->setToolTip(description_.label);

  slider_->setRange(0, divisions());
  slider_->setStyleSheet(theme::withAccent(QString::fromLatin1(kSliderStyle)));
  connect(slider_, &QSlider::valueChanged, this, &AdjustmentSlider::onSliderMoved);

  box_->setFont(textFont(font()));
  box_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  box_->setToolTip(QStringLiteral("Click to type a value, double-click to reset"));
  box_->setCursor(Qt::IBeamCursor);
  box_->installEventFilter(this);

  editor_->setFont(textFont(font()));
  editor_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // Every part is optional, so half-typed input such as "-" or "." is accepted while typing and
  // judged only at commit.
  editor_->setValidator(new QRegularExpressionValidator(
      QRegularExpression(QStringLiteral("[+-]?[0-9]*\\.?[0-9]*")), editor_));
  editor_->setStyleSheet(theme::withAccent(QString::fromLatin1(kEditorStyle)));
  editor_->installEventFilter(this);

  valueStack_->setFixedWidth(kValueBoxWidth);
  valueStack_->addWidget(box_);
  valueStack_->addWidget(editor_);

  singleClick_.setSingleShot(true);
  singleClick_.setInterval(QApplication::doubleClickInterval());
  connect(&singleClick_, &QTimer::timeout, this, &AdjustmentSlider::startEditing);

  // The label, slider and stack were created without a parent; adding them to this layout makes
  // them children of the row, which then deletes them.
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(6);
  row->addWidget(label_);
  row->addWidget(slider_, 1);
  row->addWidget(valueStack_);
  showValue();
}

int AdjustmentSlider::divisions() const {
  return description_.divisions > 0
             ? description_.divisions
             : autoDivisions(description_.min, description_.max, description_.decimals);
}

// The value is kept as given, even outside the range: the box prints it while the handle stops at
// the end of the track. A field open for typing keeps its text.
void AdjustmentSlider::setValue(double value) {
  value_ = value;
  showValue();
}

QString AdjustmentSlider::valueText() const { return formatValue(value_, description_.decimals); }

// Exact comparison is enough because valueAtStep rounds to six decimals: a step at 0.3 yields the
// same double as a default written 0.3.
QColor AdjustmentSlider::valueColor() const {
  return value_ != description_.defaultValue ? kText : kDimText;
}

void AdjustmentSlider::resetToDefault() {
  value_ = description_.defaultValue;
  showValue();
  emit valueChanged(description_.defaultValue);
}

void AdjustmentSlider::startEditing() {
  // A second call must not overwrite what has been typed so far.
  if (editing_) return;
  editing_ = true;
  editor_->setText(valueText());
  editor_->setCursorPosition(static_cast<int>(editor_->text().size()));
  valueStack_->setCurrentWidget(editor_);
  // The field takes the keyboard once it is on screen.
  QTimer::singleShot(0, editor_, [editor = editor_] { editor->setFocus(Qt::MouseFocusReason); });
}

// With a range of 0 to 100, typing 150 stores and emits 100, while a lone "-" leaves the old value
// and emits nothing. Typing has ended before the signal goes out, so receivers find isEditing()
// false.
void AdjustmentSlider::commitText() {
  if (!editing_) return;
  const std::optional<double> typed = parseValue(editor_->text());
  leaveEditing();
  if (!typed) return;
  value_ = std::clamp(*typed, description_.min, description_.max);
  showValue();
  emit valueChanged(value_);
}

void AdjustmentSlider::cancelEditing() {
  if (editing_) leaveEditing();
}

void AdjustmentSlider::leaveEditing() {
  // Cleared first: hiding the focused field takes its focus, and that loss
  // must not commit a second time.
  editing_ = false;
  valueStack_->setCurrentWidget(box_);
}

void AdjustmentSlider::onSliderMoved(int step) {
  value_ = valueAtStep(step, description_.min, description_.max, divisions());
  showValue();
  emit valueChanged(value_);
}

void AdjustmentSlider::showValue() {
  {
    // Unblocked, the slider would call onSliderMoved and replace the value by that of its nearest
    // step: 33.3 on a track of quarter units would turn into 33.25 and be emitted.
    const QSignalBlocker quiet(slider_);
    slider_->setValue(stepOf(value_, description_.min, description_.max, divisions()));
  }
  box_->setText(valueText());
  QPalette colours = box_->palette();
  colours.setColor(QPalette::WindowText, valueColor());
  box_->setPalette(colours);
}

bool AdjustmentSlider::eventFilter(QObject* watched, QEvent* event) {
  if (watched == box_) return filterValueBox(event);
  if (watched == editor_) return filterEditor(event);
  return QWidget::eventFilter(watched, event);
}

bool AdjustmentSlider::filterValueBox(QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonRelease:
      if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) return false;
      // A double click arrives as press, release, double click, release. The first release starts
      // the timer and the double click stops it; without the flag the last release would start it
      // again and open the field just after the reset.
      if (releaseEndsDoubleClick_) {
        releaseEndsDoubleClick_ = false;
      } else {
        singleClick_.start();
      }
      return true;
    case QEvent::MouseButtonDblClick:
      if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) return false;
      singleClick_.stop();
      releaseEndsDoubleClick_ = true;
      resetToDefault();
      return true;
    default:
      return false;
  }
}

bool AdjustmentSlider::filterEditor(QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      commitText();
      return true;
    }
    if (key == Qt::Key_Escape) {
      cancelEditing();
      return true;
    }
  } else if (event->type() == QEvent::FocusOut) {
    // The event is not consumed, so the field still does its own focus handling.
    commitText();
  }
  return false;
}

}  // namespace brumelin::app
