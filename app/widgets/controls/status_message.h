#pragma once
// The transient message at the bottom of the window: it floats over the
// content, replaces whatever message was showing, and hides itself after its
// display time. Nothing is kept once it has gone.

#include <QLabel>
#include <QTimer>
#include <chrono>
#include <functional>

class QPushButton;

namespace brumelin::app {

enum class StatusStyle { plain, success, failure };

class StatusMessage : public QLabel {
  Q_OBJECT

 public:
  static constexpr std::chrono::milliseconds shortTime{2000};
  static constexpr std::chrono::milliseconds failureTime{3000};
  static constexpr std::chrono::milliseconds longTime{60000};
  // Long enough to reach the action of a message that has one.
  static constexpr std::chrono::milliseconds actionTime{8000};

  // A child of the window it floats over; it follows the window's size.
  explicit StatusMessage(QWidget* window);

  void post(const QString& text, StatusStyle style, std::chrono::milliseconds duration);
  // With one action beside the text ("Show folder"); the message takes
  // clicks only while it has one.
  void post(const QString& text, StatusStyle style, std::chrono::milliseconds duration,
            const QString& actionText, std::function<void()> action);
  QPushButton* actionButton() const { return actionButton_; }
  void dismiss();

  StatusStyle statusStyle() const { return style_; }
  QColor background() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void place();

  StatusStyle style_ = StatusStyle::plain;
  QTimer hideTimer_;
  QPushButton* actionButton_;
  std::function<void()> action_;
};

}  // namespace brumelin::app
