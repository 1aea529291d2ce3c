#pragma once
// The last section of the adjustment panel: finds the photo's main subject,
// then blurs the background behind it and cuts it out as a PNG with
// transparency beside the photo. Its state (expanded, detecting, whether a
// mask exists, the blur last sent) belongs to the section, not to the
// photo's settings; the engine keeps the mask.

#include <QWidget>

#include "widgets/common/status_message.h"

class QPushButton;

namespace brumelin::app {

class AccentButton;
class AdjustmentSlider;
class ImageNotifier;
class ProcessorService;
class ProviderContainer;
class SectionHeader;

class SubjectSection : public QWidget {
  Q_OBJECT

 public:
  static constexpr double kFirstBlur = 50.0;

  explicit SubjectSection(ProviderContainer& container, QWidget* parent = nullptr);

  void setPhotoOpen(bool open);

  bool isExpanded() const { return expanded_; }
  bool isDetecting() const { return detecting_; }
  bool hasMask() const { return hasMask_; }
  double blur() const { return blur_; }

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
  ProcessorService& engine_;
  bool photoOpen_ = false;
  bool expanded_ = false;
  bool detecting_ = false;
  bool hasMask_ = false;
  double blur_ = 0.0;
  SectionHeader* header_;
  QWidget* body_;
  AccentButton* detect_;
  AdjustmentSlider* blurSlider_;
  QPushButton* export_;
};

}  // namespace brumelin::app
