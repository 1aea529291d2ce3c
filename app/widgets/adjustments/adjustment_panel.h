#pragma once
// The right-hand column of the editor: the header, then in a scrolling list
// the develop settings of the open photo in collapsible sections. Every
// control writes through the edit holder; the panel keeps only which
// sections are expanded. With no photo open the list is dimmed and takes no
// input, while the header's undo, redo, reset and histogram buttons work.

#include <QPointer>
#include <QWidget>
#include <string_view>
#include <vector>

#include "models/edit_params.h"
#include "widgets/adjustments/panel_sections.h"
#include "widgets/controls/status_message.h"

class QGraphicsOpacityEffect;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace brumelin::app {

class AdjustmentSlider;
class EditNotifier;
class FlipRow;
class LensProfileRow;
class HistogramBar;
class HistogramNotifier;
class HslPanel;
class ImageNotifier;
class PanelHeader;
class ProviderContainer;
class SectionHeader;
class SplitToningSection;
class SubjectSection;
class ToneCurveEditor;
struct DevelopSetting;

class AdjustmentPanel : public QWidget {
  Q_OBJECT

 public:
  static constexpr double kDimmedOpacity = 0.35;
  static constexpr int kBottomGap = 24;

  explicit AdjustmentPanel(ProviderContainer& container, QWidget* parent = nullptr);

  const PanelSections& sections() const { return sections_; }
  PanelHeader* header() const { return header_; }
  QScrollArea* scrollArea() const { return scroll_; }
  // The scrolling list of sections (dimmed and disabled without a photo).
  QWidget* body() const { return body_; }
  QGraphicsOpacityEffect* bodyOpacity() const { return opacity_; }

  // Places of the views that come with their own editors, each with a
  // vertical layout. The compact histogram bar's place is shown only while
  // the histogram is visible. A section's editor exists only while the
  // section is expanded, so its own choices (the curve channel, the HSL
  // band) start afresh each time it opens.
  QWidget* compactHistogramSlot() const { return histogramSlot_; }
  QWidget* toneCurveSlot() const { return sectionBody(EditSection::toneCurve); }
  QWidget* hslSlot() const { return sectionBody(EditSection::hsl); }
  QWidget* splitToningSlot() const { return sectionBody(EditSection::splitToning); }
  QWidget* subjectSlot() const { return subjectSlot_; }

  HistogramBar* histogramBar() const { return histogramBar_; }
  // Each nullptr while its section is collapsed.
  ToneCurveEditor* toneCurveEditor() const;
  HslPanel* hslPanel() const;
  SplitToningSection* splitToningSection() const;
  SubjectSection* subjectSection() const { return subject_; }

  SectionHeader* sectionHeader(EditSection section) const;
  // Present on screen only while the section is expanded.
  QWidget* sectionBody(EditSection section) const;
  AdjustmentSlider* slider(std::string_view settingName) const;
  FlipRow* flipRow() const { return flipRow_; }
  LensProfileRow* lensProfileRow() const { return lensProfileRow_; }
  QPushButton* removeRetroButton() const { return removeRetro_; }

 signals:
  // A report for the window's status line (the subject export's).
  void messagePosted(const QString& text, StatusStyle style);

 private:
  struct Section {
    EditSection key;
    SectionHeader* header;
    QWidget* body;
  };
  struct SliderView {
    const DevelopSetting* setting;
    AdjustmentSlider* slider;
  };

  void addSection(QVBoxLayout& list, EditSection key, const QString& title);
  void fillSection(EditSection key, QVBoxLayout& body);
  void addSliders(EditSection key, QVBoxLayout& body);
  void toggle(EditSection key);
  void openEditor(EditSection key);
  void runAutoWhiteBalance();
  void showEdit();
  void showPhoto();
  void showHistogram();

  ImageNotifier& image_;
  EditNotifier& edit_;
  HistogramNotifier& histogram_;
  PanelSections sections_;
  PanelHeader* header_;
  QWidget* histogramSlot_;
  QScrollArea* scroll_;
  QWidget* body_;
  QGraphicsOpacityEffect* opacity_;
  QWidget* subjectSlot_;
  HistogramBar* histogramBar_;
  SubjectSection* subject_;
  QPointer<ToneCurveEditor> toneCurve_;
  QPointer<HslPanel> hsl_;
  QPointer<SplitToningSection> splitToning_;
  ProviderContainer& container_;
  QPushButton* removeRetro_ = nullptr;
  FlipRow* flipRow_ = nullptr;
  LensProfileRow* lensProfileRow_ = nullptr;
  std::vector<Section> sectionViews_;
  std::vector<SliderView> sliders_;
};

}  // namespace brumelin::app
