#pragma once
// The toolbar's rating control: dots "0" to "10" that rate the photo on
// screen, or every multi-selected photo at once. Hidden while there is
// nothing to rate.

#include <QList>
#include <QWidget>

namespace brumelin::app {

class FileBrowserNotifier;
class ImageNotifier;
class ProviderContainer;
class RatingDot;
class RatingNotifier;

class RatingStrip : public QWidget {
  Q_OBJECT

 public:
  explicit RatingStrip(ProviderContainer& container, QWidget* parent = nullptr);

  const QList<RatingDot*>& dots() const { return dots_; }

 private:
  void showState();
  void rate(int dot);
  int currentRating() const;
  QStringList targets() const;

  FileBrowserNotifier& browser_;
  ImageNotifier& image_;
  RatingNotifier& ratings_;
  QList<RatingDot*> dots_;  // "0" first
};

}  // namespace brumelin::app
