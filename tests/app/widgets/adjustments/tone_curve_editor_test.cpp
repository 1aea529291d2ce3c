/*
 * Checks the tone curve editor in its panel section with real mouse events on the curve square.
 * Presses, moves and double clicks become edits of the chosen channel's points, and the tests read
 * the result from the edit state, the undo steps and what the square is set to paint. Positions
 * are given as curve levels and turned into pixels of the square, so the layout has to be settled
 * before a test begins.
 */
#include "widgets/adjustments/tone_curve_editor.h"

#include "widgets/adjustments/channel_btn.h"
#include "widgets/adjustments/channel_selector.h"
#include "widgets/adjustments/curve_square.h"
#include "widgets/adjustments/panel_fixture.h"
#include "widgets/adjustments/panel_style.h"
#include "widgets/histogram/histogram_painter.h"

namespace brumelin::app {
namespace {

// The editor in its section of the panel, over a photo of the real engine.
class ToneCurveEditorTest : public testing::PanelFixture {
 protected:
  void SetUp() override {
    openPhoto(kKitchen);
    toggleSection();
    // Waits until the square has its final shape, because at() computes pixels from its current
    // size.
    ASSERT_TRUE(eventually(
        [&] { return square().width() > 100 && square().height() == square().width(); }));
  }

  // This name hides the base class's version, so the call has to be qualified to reach the one
  // that takes a section.
  void toggleSection() { PanelFixture::toggleSection(EditSection::toneCurve); }
  ToneCurveEditor& editor() { return *panel.toneCurveEditor(); }
  CurveSquare& square() { return *editor().square(); }
  const CurvePoints& curve() { return edit().state().params.toneCurve; }

  // Levels grow upwards and pixels downwards, hence 1 - y. Rounding to whole pixels is why most
  // checks allow a small tolerance.
  QPoint at(double x, double y) {
    return QPoint(qRound(x * square().width()), qRound((1 - y) * square().height()));
  }
  // The release happens at the last position, so through must hold at least one.
  void drag(QPoint from, std::initializer_list<QPoint> through) {
    QTest::mousePress(&square(), Qt::LeftButton, {}, from);
    for (QPoint point : through) QTest::mouseMove(&square(), point);
    QTest::mouseRelease(&square(), Qt::LeftButton, {}, std::data(through)[through.size() - 1]);
  }
  // What a real double click delivers: press, release, double click, release.
  void doubleClick(QPoint point) {
    QTest::mouseClick(&square(), Qt::LeftButton, {}, point);
    QTest::mouseDClick(&square(), Qt::LeftButton, {}, point);
    QTest::mouseRelease(&square(), Qt::LeftButton, {}, point);
  }
  // Starts from fresh CurvePoints, so the other channels return to their defaults. It goes through
  // the edit holder like any edit and may add an undo step, so tests count steps from afterwards.
  void setMaster(std::vector<CurvePoint> points) {
    edit().updateToneCurve(
        CurvePoints{}.withChannel(ToneChannel::master, CurveChannel(std::move(points))));
  }
};

void expectPoints(const CurveChannel& channel, std::vector<CurvePoint> expected, double tolerance) {
  ASSERT_EQ(channel.size(), expected.size()) << channel.toString();
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_NEAR(channel.points()[i].x, expected[i].x, tolerance) << i;
    EXPECT_NEAR(channel.points()[i].y, expected[i].y, tolerance) << i;
  }
}

TEST_F(ToneCurveEditorTest, PressAndDragOnEmptyAreaAddsAPointAndMovesIt) {
  EXPECT_EQ(editor().channel(), ToneChannel::master);
  // The width of one pixel in curve levels, the unit of the tolerance below.
  const double pixel = 1.0 / square().width();
  drag(at(0.5, 0.5), {at(0.5, 0.6), at(0.5, 0.7)});
  expectPoints(curve().master, {{0, 0}, {0.5, 0.7}, {1, 1}}, 2 * pixel);
  EXPECT_EQ(steps(), 3) << "the press adds, every move writes";
  // No point stays picked after the release.
  EXPECT_EQ(square().draggedIndex(), -1);
  EXPECT_EQ(panel.sectionHeader(EditSection::toneCurve)->titleColor(), panel_style::kChangedTitle);

  // A press that does not move is no drag: it adds nothing.
  QTest::mouseClick(&square(), Qt::LeftButton, {}, at(0.25, 0.8));
  EXPECT_EQ(curve().master.size(), 3u);
}

TEST_F(ToneCurveEditorTest, AnInnerPointPassesItsNeighbourWhileTheEndPointsStay) {
  setMaster({{0, 0}, {0.25, 0.25}, {0.5, 0.5}, {1, 1}});
  const qsizetype before = steps();
  QTest::mousePress(&square(), Qt::LeftButton, {}, at(0.25, 0.25));
  QTest::mouseMove(&square(), at(0.6, 0.25));
  // Moving from 0.25 to 0.6 passes the point at 0.5, so index 1 becomes 2. The next move has to
  // use the new index, or it would drag the neighbour instead.
  EXPECT_EQ(square().draggedIndex(), 2) << "the dragged point is followed past its neighbour";
  QTest::mouseMove(&square(), at(0.7, 0.25));
  QTest::mouseRelease(&square(), Qt::LeftButton, {}, at(0.7, 0.25));
  const double pixel = 1.0 / square().width();
  expectPoints(curve().master, {{0, 0}, {0.5, 0.5}, {0.7, 0.25}, {1, 1}}, 2 * pixel);

  // A copy, since curve() refers to the state that the drags below might change.
  const CurvePoints moved = curve();
  const qsizetype afterMove = steps();
  EXPECT_GT(afterMove, before);
  drag(at(0, 0), {at(0.2, 0.2), at(0.3, 0.4)});
  drag(at(1, 1), {at(0.8, 0.8)});
  EXPECT_EQ(curve(), moved);
  EXPECT_EQ(steps(), afterMove) << "picking an end point writes nothing";
}

TEST_F(ToneCurveEditorTest, DoubleClickRemovesAnInnerPointButNeverAnEndPoint) {
  setMaster({{0, 0}, {0.25, 0.25}, {0.5, 0.5}, {1, 1}});
  const CurvePoints before = curve();
  doubleClick(at(0, 0));
  doubleClick(at(1, 1));
  // The presses within a double click on empty area must not leave a new point behind either.
  doubleClick(at(0.75, 0.2));
  EXPECT_EQ(curve(), before) << "end points and empty area";

  doubleClick(at(0.25, 0.25));
  // Tolerance 0: removing a point leaves the others exactly as they were set.
  expectPoints(curve().master, {{0, 0}, {0.5, 0.5}, {1, 1}}, 0);
}

TEST_F(ToneCurveEditorTest, AChannelButtonShowsThatChannelOverItsHistogramAndEditsOnlyIt) {
  histogram().refresh();
  // Waits for real red counts, so that the histogram compared below is not an empty one.
  ASSERT_TRUE(eventually([&] { return histogramPeak(histogram().state().red) > 1; }));
  ChannelBtn* red = editor().channelSelector()->button(ToneChannel::red);
  QTest::mouseClick(red, Qt::LeftButton);
  EXPECT_EQ(editor().channel(), ToneChannel::red);
  EXPECT_TRUE(red->isChecked());
  EXPECT_EQ(red->labelColor(), QColor(0xFF, 0x6B, 0x6B));
  EXPECT_FALSE(editor().channelSelector()->button(ToneChannel::master)->isChecked());
  EXPECT_EQ(square().painter().color, QColor(0xFF, 0x6B, 0x6B));
  EXPECT_EQ(square().painter().histogram, histogram().state());

  drag(at(0.5, 0.5), {at(0.5, 0.3)});
  EXPECT_EQ(curve().red.size(), 3u);
  // The drag went to red alone, and the master curve is still the identity.
  EXPECT_TRUE(curve().master.isIdentity());
  EXPECT_EQ(square().painter().points, curve().red.points());

  // Collapsing forgets the channel: the editor opens on the master curve again.
  toggleSection();
  EXPECT_EQ(panel.toneCurveEditor(), nullptr);
  toggleSection();
  ASSERT_NE(panel.toneCurveEditor(), nullptr);
  EXPECT_EQ(editor().channel(), ToneChannel::master);
  // The red edit stays in the state; only the choice of channel is lost with the editor.
  EXPECT_EQ(square().painter().points, curve().master.points());
}

}  // namespace
}  // namespace brumelin::app
