#pragma once
// The transient message at the bottom of the window: it floats over the
// content, replaces whatever message was showing, and hides itself after its
// display time. Nothing is kept once it has gone.

#include <QLabel>
#include <QTimer>
#include <chrono>

namespace brumelin::app {

enum class StatusStyle { plain, success, failure };

class StatusMessage : public QLabel {
  Q_OBJECT

 public:
  static constexpr std::chrono::milliseconds shortTime{2000};
  static constexpr std::chrono::milliseconds failureTime{3000};
  static constexpr std::chrono::milliseconds longTime{60000};

  // A child of the window it floats over; it follows the window's size.
  explicit StatusMessage(QWidget* window);

  void post(const QString& text, StatusStyle style, std::chrono::milliseconds duration);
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
};

}  // namespace brumelin::app
