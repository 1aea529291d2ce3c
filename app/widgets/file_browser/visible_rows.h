#pragma once
// Which rows of the browser's column a scrolled viewport shows, reckoned
// from the rows' fixed height, so that their thumbnails can be asked for first.

namespace brumelin::app {

struct RowSpan {
  int first = 0;
  int count = 0;
  bool operator==(const RowSpan&) const = default;
};

// The rows, `rowHeight` high and `spacing` apart below a margin of
// `topMargin`, that a viewport `height` high at `scrollTop` shows at least
// in part.
RowSpan visibleRows(int scrollTop, int height, int rowCount, int rowHeight, int spacing,
                    int topMargin);

}  // namespace brumelin::app
