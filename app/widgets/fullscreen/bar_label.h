#pragma once
// The plain texts of the floating bars (the file name, the zoom level): a
// pixel size and a colour that read on the dark glass.

#include <QColor>
#include <QLabel>

namespace brumelin::app {

QLabel* makeBarLabel(int pixelSize, const QColor& colour, QFont::Weight weight = QFont::Normal);

}  // namespace brumelin::app
