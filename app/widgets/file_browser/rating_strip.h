#pragma once
// The toolbar's rating control: dots "0" to "10" that rate the selected
// photo, or every multi-selected photo at once. Hidden while no photo is
// selected in the browser.

#include <QList>
#include <QWidget>

namespace brumelin::app {

class FileBrowserNotifier;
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

  FileBrowserNotifier& browser_;
  RatingNotifier& ratings_;
  QList<RatingDot*> dots_;  // "0" first
};

}  // namespace brumelin::app
