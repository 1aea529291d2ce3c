/*
 * Keeps one label at the bottom of its window and reuses it for each message. A post sets the
 * action, margins, colours and text, then places and shows the label and starts the timer; the
 * timer's end runs dismiss, which drops the text and the action. An event filter on the window
 * keeps the label in place when the window is resized.
 */
#include "widgets/controls/status_message.h"

#include <QEvent>
#include <QPainter>
#include <QPushButton>

#include "widgets/theme/theme.h"

namespace brumelin::app {
namespace {

constexpr int kMargin = 16;
constexpr int kTextMargin = 16;
constexpr int kMaxWidth = 720;
const QColor kPlainBackground{0xE6, 0xE1, 0xE9};
const QColor kPlainText{0x31, 0x30, 0x33};

}  // namespace

StatusMessage::StatusMessage(QWidget* window)
    : QLabel(window), actionButton_(new QPushButton(this)) {
  setWordWrap(true);
  setContentsMargins(kTextMargin, 12, kTextMargin, 12);
  // Clicks pass through to the content below until a post brings an action.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  actionButton_->setFocusPolicy(Qt::NoFocus);
  actionButton_->setCursor(Qt::PointingHandCursor);
  actionButton_->setStyleSheet(QStringLiteral(
      "QPushButton { background: rgba(255, 255, 255, 40); color: white; border: 1px solid "
      "rgba(255, 255, 255, 110); border-radius: 4px; padding: 3px 10px; }"
      "QPushButton:hover { background: rgba(255, 255, 255, 70); }"));
  actionButton_->hide();
  connect(actionButton_, &QPushButton::clicked, this, [this] {
    if (action_) action_();
  });
  hideTimer_.setSingleShot(true);
  connect(&hideTimer_, &QTimer::timeout, this, &StatusMessage::dismiss);
  window->installEventFilter(this);
  hide();
}

QColor StatusMessage::background() const {
  switch (style_) {
    case StatusStyle::success:
      return theme::success;
    case StatusStyle::failure:
      return theme::failure;
    case StatusStyle::plain:
      break;
  }
  return kPlainBackground;
}

void StatusMessage::post(const QString& text, StatusStyle style,
                         std::chrono::milliseconds duration) {
  // The empty action also removes the button that an earlier message may have left.
  post(text, style, duration, {}, {});
}

void StatusMessage::post(const QString& text, StatusStyle style, std::chrono::milliseconds duration,
                         const QString& actionText, std::function<void()> action) {
  action_ = std::move(action);
  const bool hasAction = bool(action_);
  actionButton_->setText(actionText);
  actionButton_->setVisible(hasAction);
  // The button is in no layout, so it must be sized to its new text before its width is used below
  // and in place().
  actionButton_->adjustSize();
  setAttribute(Qt::WA_TransparentForMouseEvents, !hasAction);
  // Keeps the text clear of the button: a button 90 pixels wide gives 90 + 16 = 106 of room and a
  // right margin of 122, which leaves 16 pixels between text and button.
  const int buttonRoom = hasAction ? actionButton_->width() + kTextMargin : 0;
  setContentsMargins(kTextMargin, 12, kTextMargin + buttonRoom, 12);
  style_ = style;
  setText(text);
  QPalette colors = palette();
  colors.setColor(QPalette::WindowText,
                  style == StatusStyle::plain ? kPlainText : QColor(Qt::white));
  setPalette(colors);
  // Comes after the text and margins, since both decide the height.
  place();
  show();
  raise();
  // Starting a running timer restarts it, so a new message gets its full time whatever was left of
  // the last one.
  hideTimer_.start(duration);
}

void StatusMessage::dismiss() {
  hideTimer_.stop();
  // Releases whatever the action had captured.
  action_ = nullptr;
  hide();
  clear();
}

bool StatusMessage::eventFilter(QObject* watched, QEvent* event) {
  // A hidden label needs no placing, as post does that before showing it.
  if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible()) place();
  return QLabel::eventFilter(watched, event);
}

void StatusMessage::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(background());
  painter.drawRoundedRect(QRectF(rect()), 4, 4);
  // Two painters must not be active on one widget, so this one ends before QLabel draws the text.
  painter.end();
  QLabel::paintEvent(event);
}

void StatusMessage::place() {
  const QWidget* window = parentWidget();
  // A window 1000 pixels wide gives the full 720 and a left edge at 140; one of 600 gives 600 - 32
  // = 568 and a left edge at 16.
  const int width = std::min(kMaxWidth, window->width() - 2 * kMargin);
  const int height = heightForWidth(width);
  setGeometry((window->width() - width) / 2, window->height() - height - kMargin, width, height);
  actionButton_->move(width - kTextMargin - actionButton_->width(),
                      (height - actionButton_->height()) / 2);
}

}  // namespace brumelin::app
