/*
 * Turns a scroll position into a span of row indexes by dividing by the pitch, without looking at
 * any widget.
 */
#include "widgets/file_browser/visible_rows.h"

#include <algorithm>

namespace brumelin::app {

RowSpan visibleRows(int scrollTop, int height, int rowCount, int rowHeight, int spacing,
                    int topMargin) {
  const int pitch = rowHeight + spacing;
  if (rowCount <= 0 || height <= 0 || pitch <= 0) return {};
  const int top = std::max(0, scrollTop - topMargin);
  const int bottom = scrollTop + height - 1 - topMargin;  // the last line shown
  const int first = std::min(top / pitch, rowCount);
  const int last = std::min(bottom < 0 ? -1 : bottom / pitch, rowCount - 1);
  return {first, std::max(0, last - first + 1)};
}

}  // namespace brumelin::app
