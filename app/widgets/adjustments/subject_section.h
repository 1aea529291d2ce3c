#pragma once
// The last section of the adjustment panel: finds the photo's main subject,
// then blurs the background behind it and cuts it out as a PNG with
// transparency beside the photo. Whether it is expanded is the section's own;
// the subject itself (detecting, found, the blur) is the subject holder's,
// which forgets it whenever another photo opens.

#include <QWidget>

#include "widgets/controls/status_message.h"

class QPushButton;

namespace brumelin::app {

class AccentButton;
class AdjustmentSlider;
class ImageNotifier;
class ProviderContainer;
class SectionHeader;
class SubjectNotifier;

class SubjectSection : public QWidget {
  Q_OBJECT

 public:
  explicit SubjectSection(ProviderContainer& container, QWidget* parent = nullptr);

  void setPhotoOpen(bool open);

  bool isExpanded() const { return expanded_; }
  bool isDetecting() const;
  bool hasMask() const;
  double blur() const;

  SectionHeader* header() const { return header_; }
  QWidget* body() const { return body_; }
  AccentButton* detectButton() const { return detect_; }
  AdjustmentSlider* blurSlider() const { return blurSlider_; }
  QPushButton* exportButton() const { return export_; }

  void runSegmentation();
  void updateBlur(double value);
  void exportSubject();

 signals:
  // A report for the window's status line.
  void messagePosted(const QString& text, StatusStyle style);

 private:
  void toggle();
  void showState();

  ImageNotifier& image_;
  SubjectNotifier& subject_;
  bool photoOpen_ = false;
  bool expanded_ = false;
  SectionHeader* header_;
  QWidget* body_;
  AccentButton* detect_;
  AdjustmentSlider* blurSlider_;
  QPushButton* export_;
};

}  // namespace brumelin::app
