#include "widgets/adjustments/subject_section.h"

#include <QImage>
#include <QPushButton>
#include <QSlider>

#include "qt_test_support.h"
#include "widgets/adjustments/adjustment_slider.h"
#include "widgets/adjustments/header_button.h"
#include "widgets/adjustments/panel_fixture.h"
#include "widgets/adjustments/panel_style.h"
#include "widgets/controls/accent_button.h"

namespace brumelin::app {
namespace {

using testing::waitFor;

class SubjectSectionTest : public testing::PanelFixture {
 protected:
  // A real photo with one clear subject in the middle: a camera box on a table.
  static inline const QString kCameraBox = kPhotos + "/jpeg/olympus_e-p3_lens.jpg";

  SubjectSection& section() { return *panel.subjectSection(); }
  AccentButton& detect() { return *section().detectButton(); }
  // Empty while there is no preview, so callers can compare the bytes without checking first.
  QByteArray preview() { return image().state().previewBuffer.value_or(QByteArray()); }
  void expand() { QTest::mouseClick(section().header(), Qt::LeftButton, {}, QPoint(60, 18)); }
};

TEST_F(SubjectSectionTest, ClosedAndInactiveUntilAPhotoIsOpen) {
  EXPECT_EQ(section().header()->title(), "SUBJECT");
  // Asks for the widget's own hidden flag. In a closed section isVisible() is false for everything
  // inside, so it would prove nothing about the slider and the export button below.
  EXPECT_TRUE(section().header()->resetButton()->isHidden());
  EXPECT_EQ(section().header()->autoButton(), nullptr);
  EXPECT_FALSE(section().body()->isVisible());
  EXPECT_EQ(detect().text(), "Detect Subject");
  EXPECT_FALSE(detect().isEnabled());
  EXPECT_TRUE(section().blurSlider()->isHidden());
  EXPECT_TRUE(section().exportButton()->isHidden());
}

TEST_F(SubjectSectionTest, DetectionBlursTheBackgroundAndTheSubjectIsExportedWithTransparency) {
  // The copy's name matters, because the export builds its file name from it.
  const QString photo = copy(kCameraBox, "camera box.jpg");
  openPhoto(photo);
  expand();
  ASSERT_TRUE(detect().isEnabled());
  const QByteArray sharp = preview();

  QTest::mouseClick(&detect(), Qt::LeftButton);
  // Checked before the event loop runs again, while the detection cannot yet have reported back.
  EXPECT_EQ(detect().text(), "Detecting...");
  EXPECT_TRUE(detect().isBusy());
  EXPECT_FALSE(detect().isEnabled());
  // The mask alone is not enough: the blurred preview is a separate result, and the next
  // comparison starts from it.
  ASSERT_TRUE(eventually([&] { return section().hasMask() && preview() != sharp; }));
  EXPECT_EQ(detect().text(), "Re-detect Subject");
  EXPECT_TRUE(detect().isEnabled());
  // The first detection sets a blur of 50, so its effect shows without touching the slider.
  EXPECT_EQ(section().blur(), 50);
  EXPECT_EQ(section().blurSlider()->value(), 50);
  EXPECT_TRUE(section().blurSlider()->isVisible());
  EXPECT_EQ(section().header()->titleColor(), panel_style::kChangedTitle);

  // The slider re-renders with every value it reports.
  const QByteArray blurred = preview();
  section().blurSlider()->slider()->triggerAction(QAbstractSlider::SliderToMaximum);
  EXPECT_EQ(section().blur(), 100);
  ASSERT_TRUE(eventually([&] { return preview() != blurred; }));

  // A later detection keeps the blur the user chose.
  QTest::mouseClick(&detect(), Qt::LeftButton);
  // The old mask is still there, so only the button becoming usable again marks the end of this
  // run.
  ASSERT_TRUE(eventually([&] { return detect().isEnabled(); }));
  EXPECT_EQ(section().blur(), 100);

  QSignalSpy posted(&panel, &AdjustmentPanel::messagePosted);
  QTest::mouseClick(section().exportButton(), Qt::LeftButton);
  ASSERT_TRUE(eventually([&] { return posted.size() == 1; }));
  const QString target = shots() + "/camera box_subject.png";
  EXPECT_EQ(posted[0][0].toString(), "Subject exported: " + target);
  EXPECT_EQ(posted[0][1].value<StatusStyle>(), StatusStyle::success);

  const QImage cutOut(target);
  ASSERT_FALSE(cutOut.isNull());
  EXPECT_TRUE(cutOut.hasAlphaChannel());
  // Relies on the photo having its subject in the middle and plain background in the corner.
  EXPECT_EQ(qAlpha(cutOut.pixel(cutOut.width() / 2, cutOut.height() / 2)), 255) << "the subject";
  EXPECT_EQ(qAlpha(cutOut.pixel(2, 2)), 0) << "the background";
}

// The subject belongs to the photo it was found on: the next photo is shown,
// thumbnailed and cut out without it, and every subject section (the side
// panel's, the full-screen panel's) says there is none until it is detected
// there.
TEST_F(SubjectSectionTest, AnotherPhotoOpensWithoutTheSubjectOfThePrevious) {
  const QString withSubject = copy(kCameraBox, "camera box.jpg");
  const QString next = copy(kKitchen, "kitchen.dng");
  SubjectSection fullScreenSection(container);
  fullScreenSection.setPhotoOpen(true);
  openPhoto(next);
  ASSERT_TRUE(waitFor(image().refreshPreview()));
  const QByteArray nextAsItIs = preview();

  openPhoto(withSubject);
  ASSERT_TRUE(waitFor(image().refreshPreview()));
  const QByteArray firstAsItIs = preview();
  expand();
  QTest::mouseClick(&detect(), Qt::LeftButton);
  ASSERT_TRUE(eventually([&] { return section().hasMask() && section().blur() == 50; }));
  EXPECT_EQ(fullScreenSection.detectButton()->text(), "Re-detect Subject")
      << "one subject for both sections";
  EXPECT_FALSE(fullScreenSection.blurSlider()->isHidden());

  openPhoto(next);
  ASSERT_TRUE(waitFor(image().refreshPreview()));
  EXPECT_EQ(preview(), nextAsItIs) << "no blur from the other photo's mask";
  for (SubjectSection* shown : {&section(), &fullScreenSection}) {
    EXPECT_FALSE(shown->hasMask());
    EXPECT_EQ(shown->blur(), 0);
    EXPECT_EQ(shown->detectButton()->text(), "Detect Subject");
    EXPECT_TRUE(shown->exportButton()->isHidden());
  }
  // Coming back, the first photo is sharp too until its subject is detected
  // again: the mask went with the visit.
  openPhoto(withSubject);
  ASSERT_TRUE(waitFor(image().refreshPreview()));
  EXPECT_EQ(preview(), firstAsItIs);
}

}  // namespace
}  // namespace brumelin::app
