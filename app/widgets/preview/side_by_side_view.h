#pragma once
// Two photos next to each other, each fitted to its half, under one zoom and
// pan: the two viewers share one view transform, so a drag or a wheel turn
// over either moves both. Each half names its photo and its rating in the
// top left corner. The window asks which photo the pointer is over, for the
// rating keys.

#include <QWidget>
#include <array>
#include <optional>

class QLabel;

namespace brumelin::app {

class ProviderContainer;
class RatingNotifier;
class RawImageViewer;
class SideBySideNotifier;
class ViewTransform;

class SideBySideView : public QWidget {
  Q_OBJECT

 public:
  explicit SideBySideView(ProviderContainer& container, QWidget* parent = nullptr);

  ViewTransform& viewTransform() const { return *transform_; }
  // One pixel of the left photo's preview per screen pixel, about the centre.
  void zoom100();
  // What the toolbar's zoom label says for the left photo ("" before it shows).
  QString zoomText() const;
  RawImageViewer& viewer(int side) const { return *panes_[side].viewer; }
  QString captionText(int side) const;
  // The photo of the half under the pointer; nothing when it is over neither.
  std::optional<QString> photoUnderPointer() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  struct Pane {
    QWidget* frame = nullptr;
    RawImageViewer* viewer = nullptr;
    QLabel* caption = nullptr;
  };

  Pane buildPane();
  void showState();
  void placeCaption(const Pane& pane);

  SideBySideNotifier& photos_;
  RatingNotifier& ratings_;
  ViewTransform* transform_;
  std::array<Pane, 2> panes_;
  std::optional<int> hovered_;
};

// "DSC0001.ARW · Rated 7", "DSC0002.ARW · Unrated"; the error follows when
// the photo could not be developed.
QString sideBySideCaption(const QString& path, int rating, const std::optional<QString>& error);

}  // namespace brumelin::app
