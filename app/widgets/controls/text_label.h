#pragma once
// A label drawn at a pixel size, weight and colour of its own, as the
// canvas's messages, the floating bars and the dialogs' captions have them.

#include <QColor>
#include <QLabel>

namespace brumelin::app {

QLabel* textLabel(const QString& text, int pixelSize, const QColor& colour,
                  QFont::Weight weight = QFont::Normal, QWidget* parent = nullptr);

}  // namespace brumelin::app
