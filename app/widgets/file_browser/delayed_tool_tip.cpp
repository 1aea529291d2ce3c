/*
 * Filters a widget's events and puts a single-shot timer between the pointer's arrival and the
 * tooltip. Leaving the widget or pressing a button stops the wait and hides a tooltip already
 * shown.
 */
#include "widgets/file_browser/delayed_tool_tip.h"

#include <QCursor>
#include <QEvent>
#include <QToolTip>
#include <QWidget>

namespace brumelin::app {

DelayedToolTip::DelayedToolTip(QWidget* widget, int delayMs) : QObject(widget), widget_(widget) {
  wait_.setSingleShot(true);
  wait_.setInterval(delayMs);
  connect(&wait_, &QTimer::timeout, this, [this] {
    // The text is read when the wait ends, so a tooltip changed meanwhile appears in its new form.
    if (widget_->underMouse() && !widget_->toolTip().isEmpty())
      QToolTip::showText(QCursor::pos(), widget_->toolTip(), widget_);
  });
  widget->installEventFilter(this);
}

bool DelayedToolTip::eventFilter(QObject*, QEvent* event) {
  switch (event->type()) {
    case QEvent::Enter:
      wait_.start();
      break;
    case QEvent::Leave:
    case QEvent::MouseButtonPress:
      wait_.stop();
      QToolTip::hideText();
      break;
    case QEvent::ToolTip:
      return true;  // the toolkit's own, later tooltip
    default:
      break;
  }
  return false;
}

}  // namespace brumelin::app
