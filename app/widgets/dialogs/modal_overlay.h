#pragma once
// A modal layer inside the window it covers: a dim over the whole window and
// a card centred on it. Being a child of that window rather than a window of
// its own, it looks the same with or without a compositor. While it is up,
// the rest of the window takes no clicks, keys or shortcuts, and focus stays
// in the card. Escape or a click on the dim asks for it to go away.
//
// Without a parent it is a plain window the size of its card, with no dim.

#include <QPointer>
#include <QWidget>

namespace brumelin::app {

// Where a card of that size sits in an area: centred, and pinned to the top
// left edge where the area is too small for it.
QRect centredCardRect(QSize area, QSize card);

class ModalOverlay : public QWidget {
  Q_OBJECT

 public:
  // Covers `parent`'s window.
  explicit ModalOverlay(QWidget* parent = nullptr);
  ~ModalOverlay() override;

  // The card takes the place of everything the overlay shows but the dim.
  void setCard(QWidget* card);
  QWidget* card() const { return card_; }
  bool coversWindow() const { return parentWidget() != nullptr; }
  // Whether a modal overlay is up over `window`; the window's own key
  // handlers stand aside while it is.
  static bool isUpOver(const QWidget* window);

 signals:
  // Escape, or a click on the dim.
  void dismissRequested();

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool focusNextPrevChild(bool next) override;

 private:
  void placeCard();
  void focusCard();
  bool swallowsOutside(QObject* watched, QEvent* event);
  bool insideCard(const QWidget* widget) const;

  QWidget* card_ = nullptr;
  QPointer<QWidget> focusBefore_;  // given back when the overlay goes
};

}  // namespace brumelin::app
