/*
 * Checks the overlay that dims a window and shows a card in its middle: first the pure placement
 * arithmetic, then the behaviour in a live window. The fixture builds that window with a button, a
 * field and a shortcut outside the overlay, and counts what gets through to them. Each test shows
 * the overlay itself, so that the state before and after can be compared.
 */
#include "widgets/dialogs/modal_overlay.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace brumelin::app {
namespace {

// The spare room is halved on each axis and cut off at zero. At 900 by 700 a 460 by 300 card gets
// (900 - 460) / 2 = 220 and (700 - 300) / 2 = 200. At a width of 400 the room is -60, so the left
// edge becomes 0 while the top stays at 200. The card keeps its size even where it is larger than
// the area.
TEST(ModalOverlayGeometry, TheCardIsCentredAndNeverPushedOffTheTopLeft) {
  const struct {
    QSize area;
    QSize card;
    QRect placed;
  } rows[] = {
      {{900, 700}, {460, 300}, {220, 200, 460, 300}},
      {{901, 701}, {460, 300}, {220, 200, 460, 300}},  // odd room rounds towards the top left
      {{460, 300}, {460, 300}, {0, 0, 460, 300}},
      {{400, 700}, {460, 300}, {0, 200, 460, 300}},  // too narrow: pinned left, still centred down
      {{900, 200}, {460, 300}, {220, 0, 460, 300}},  // too low: pinned to the top
  };
  for (const auto& row : rows)
    EXPECT_EQ(centredCardRect(row.area, row.card), row.placed) << row.area.width();
}

// A window with its own button and shortcut, and an overlay whose card holds
// two fields and a button.
class ModalOverlayTest : public ::testing::Test {
 protected:
  ModalOverlayTest() {
    window.resize(900, 700);
    auto* column = new QVBoxLayout(&window);
    outsideButton = new QPushButton(QStringLiteral("Outside"), &window);
    outsideField = new QLineEdit(&window);
    column->addWidget(outsideButton);
    column->addWidget(outsideField);
    QObject::connect(outsideButton, &QPushButton::clicked, [this] { ++outsideClicks; });
    auto* shortcut = new QAction(&window);
    shortcut->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
    // The action belongs to the window and not to a widget in it, so the shortcut works from
    // whichever of the window's widgets has the focus.
    window.addAction(shortcut);
    QObject::connect(shortcut, &QAction::triggered, [this] { ++shortcutsFired; });

    overlay = new ModalOverlay(outsideButton);  // any widget of the window will do
    auto* card = new QWidget;
    card->setFixedSize(300, 200);
    auto* fields = new QVBoxLayout(card);
    for (QWidget*& part : cardParts) {
      part = part == cardParts.back()
                 ? static_cast<QWidget*>(new QPushButton(QStringLiteral("OK"), card))
                 : new QLineEdit(card);
      fields->addWidget(part);
    }
    overlay->setCard(card);
    window.show();
    // Focus and shortcuts need an active window, so nothing may be typed before this.
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    // The focus starts outside the card, so a test can see the overlay take it.
    outsideField->setFocus();
  }

  void pressShortcut() {
    // The key goes to whatever has the focus at that moment, outside the card or in it, so the
    // same call serves with the overlay up or down.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_K, Qt::ControlModifier);
  }

  QWidget window;
  QPushButton* outsideButton = nullptr;
  QLineEdit* outsideField = nullptr;
  ModalOverlay* overlay = nullptr;
  std::array<QWidget*, 3> cardParts{};
  int outsideClicks = 0;
  int shortcutsFired = 0;
};

TEST_F(ModalOverlayTest, WhileUpTheRestOfTheWindowTakesNoInputAndFocusStaysInTheCard) {
  pressShortcut();
  ASSERT_EQ(shortcutsFired, 1);  // the shortcut does work without the overlay

  overlay->show();
  EXPECT_TRUE(ModalOverlay::isUpOver(&window));
  EXPECT_EQ(QApplication::focusWidget(), cardParts[0]);
  // The overlay was given a button as its parent but has to cover the whole window, so it ends up
  // as a child of the window.
  EXPECT_EQ(overlay->parentWidget(), &window);
  EXPECT_EQ(overlay->geometry(), window.rect());

  // QTest hands these events straight to the widgets below, so merely lying on top of them would
  // not keep the input out.
  QTest::mouseClick(outsideButton, Qt::LeftButton);
  QTest::keyClick(outsideButton, Qt::Key_Space);
  QTest::keyClicks(outsideField, QStringLiteral("typed"));
  pressShortcut();
  EXPECT_EQ(outsideClicks, 0);
  EXPECT_EQ(outsideField->text(), "");
  EXPECT_EQ(shortcutsFired, 1);

  // A click delivered straight to a widget underneath takes the focus
  // before anything else sees it; it comes back to the card.
  EXPECT_TRUE(
      QTest::qWaitFor([&] { return overlay->card()->isAncestorOf(QApplication::focusWidget()); }));
  // Puts the focus on a known part, because the wait above accepts any widget in the card.
  cardParts[0]->setFocus();

  // Tab and Backtab go round the card's own widgets only.
  const QWidget* expected[] = {cardParts[1], cardParts[2], cardParts[0], cardParts[1]};
  // From part 0, four Tabs give 1, 2, 0, 1, which includes the wrap at the end. The two Backtabs
  // after it go from 1 to 0 and then wrap to 2.
  for (const QWidget* next : expected) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), next);
  }
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
  EXPECT_EQ(QApplication::focusWidget(), cardParts[2]);

  overlay->hide();
  EXPECT_FALSE(ModalOverlay::isUpOver(&window));
  // The same click and shortcut as before now count, which shows that hiding the overlay lifts the
  // block.
  QTest::mouseClick(outsideButton, Qt::LeftButton);
  pressShortcut();
  EXPECT_EQ(outsideClicks, 1);
  EXPECT_EQ(shortcutsFired, 2);
}

// The overlay is shown once and still answers three times in a row. The first click is aimed at
// the overlay itself but lies within the card's rectangle, so the position decides, not the
// receiver. The point (5, 5) is on the dim, as the 300 by 200 card sits at (300, 250) in the 900
// by 700 window.
TEST_F(ModalOverlayTest, EscapeOrAClickOnTheDimAsksToGoButAClickOnTheCardDoesNot) {
  overlay->show();
  QSignalSpy dismissed(overlay, &ModalOverlay::dismissRequested);
  QTest::mouseClick(overlay, Qt::LeftButton, {}, overlay->card()->geometry().center());
  QTest::mouseClick(cardParts[2], Qt::LeftButton);
  EXPECT_EQ(dismissed.count(), 0);
  QTest::keyClick(cardParts[0], Qt::Key_Escape);
  EXPECT_EQ(dismissed.count(), 1);
  QTest::keyClick(outsideField, Qt::Key_Escape);  // wherever the key was aimed
  EXPECT_EQ(dismissed.count(), 2);
  QTest::mouseClick(overlay, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(dismissed.count(), 3);
}

TEST_F(ModalOverlayTest, TheDimFollowsTheWindowAndTheCardStaysCentred) {
  overlay->show();
  for (const QSize size : {QSize(1200, 800), QSize(500, 300), QSize(901, 701)}) {
    window.resize(size);
    // A window system may apply a new size later, so the geometry is read only once the window
    // reports it. At 500 by 300 the card belongs at (100, 50).
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.size() == size; })) << size.width();
    EXPECT_EQ(overlay->geometry(), window.rect()) << size.width();
    EXPECT_EQ(overlay->card()->geometry(), centredCardRect(size, QSize(300, 200))) << size.width();
  }
}

}  // namespace
}  // namespace brumelin::app
