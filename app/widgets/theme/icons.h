#pragma once
// Icons are glyphs of the Material icon font, drawn by ligature name
// ("undo", "auto_fix_high", "compare", "crop", …). The font is loaded once
// from the system's font folder; without it the names would be drawn as
// words, so a missing font is reported once on the debug log.

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QString>

class QPainter;
class QRectF;

namespace brumelin::app {

// Loads the font (once); true when it is available.
bool loadIconFont();
// The icon font at a pixel size.
QFont iconFont(int pixelSize);
// One glyph painted centred in the rectangle.
void paintIcon(QPainter& painter, const QRectF& box, const QString& name, int pixelSize,
               const QColor& color);
// A QIcon of the glyph, for buttons and menu entries.
QIcon iconOf(const QString& name, int pixelSize, const QColor& color);

}  // namespace brumelin::app
