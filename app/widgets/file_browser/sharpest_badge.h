#pragma once
// The mark of the sharpest photo of a duplicate group: a small green chip
// with a focus glyph, and the word beside it where there is room.

class QPainter;
class QRect;
class QString;

namespace brumelin::app {

// "Sharpest": the word of the wide chip and the tooltips.
const QString& sharpestText();

// At the bottom-left of `area`; `withText` adds the word.
void paintSharpestBadge(QPainter& painter, const QRect& area, bool withText);

}  // namespace brumelin::app
