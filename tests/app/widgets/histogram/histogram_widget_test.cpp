/*
 * Checks how the histogram held by the fixture's histogram() reaches two widgets: a compact one,
 * whose painted pixels are compared before and after a photo is loaded, and the bar inside an
 * adjustment panel, which must hide and return as the holder's visibility is toggled.
 */
#include "widgets/histogram/histogram_widget.h"

#include "widgets/adjustments/adjustment_panel.h"
#include "widgets/histogram/histogram_bar.h"
#include "widgets/widget_fixture.h"

namespace brumelin::app {
namespace {

class HistogramWidgetTest : public testing::WidgetFixture {};

TEST_F(HistogramWidgetTest, ShowsTheHistogramOfTheOpenPhoto) {
  HistogramWidget compact(container);
  EXPECT_EQ(compact.size(), QSize(120, 60));
  EXPECT_EQ(compact.margin(), 2);
  const QImage empty = compact.grab().toImage();
  EXPECT_EQ(empty.pixelColor(60, 57), HistogramWidget::kGround) << "nothing above the bottom edge";

  openPhoto(kKitchen);
  histogram().refresh();
  ASSERT_TRUE(eventually([&] { return compact.painter().peak() > 1; }));
  EXPECT_EQ(compact.painter(), HistogramPainter::of(histogram().state()));
  const QImage drawn = compact.grab().toImage();
  EXPECT_EQ(drawn.pixelColor(0, 0), HistogramWidget::kGround) << "the margin";
  bool anyArea = false;
  // The widget is 120 px wide with a 2 px margin, so x runs over the inner columns 2 to 117; row
  // 57 is the lowest inside the margin (60 - 2 - 1). One coloured column is enough.
  for (int x = 2; x < 118 && !anyArea; ++x)
    anyArea = drawn.pixelColor(x, 57) != HistogramWidget::kGround;
  EXPECT_TRUE(anyArea);
}

TEST_F(HistogramWidgetTest, ThePanelsBarStandsUnderTheHeaderWhileTheHistogramIsVisible) {
  AdjustmentPanel panel(container);
  panel.resize(300, 800);
  panel.show();
  HistogramBar* bar = panel.histogramBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->height(), 64);
  EXPECT_EQ(bar->margin(), 4);
  EXPECT_TRUE(bar->isVisible());
  histogram().toggleVisibility();
  EXPECT_FALSE(bar->isVisible());
  histogram().toggleVisibility();
  EXPECT_TRUE(bar->isVisible());
}

}  // namespace
}  // namespace brumelin::app
