/*
 * Connects the subject holder to a collapsible section. Buttons and slider pass their actions to
 * subject_, whose changed signal leads to showState, which sets every control again from the
 * holder's state, photoOpen_ and expanded_. Exporting also needs the photo's path from image_, and
 * its outcome leaves as messagePosted.
 */
#include "widgets/adjustments/subject_section.h"

#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "models/brumelin_exception.h"
#include "providers/image_provider.h"
#include "providers/subject_provider.h"
#include "utils/future_chain.h"
#include "utils/output_path.h"
#include "widgets/adjustments/adjustment_slider.h"
#include "widgets/adjustments/header_button.h"
#include "widgets/adjustments/panel_style.h"
#include "widgets/adjustments/section_header.h"
#include "widgets/controls/accent_button.h"

namespace brumelin::app {

namespace {

constexpr int kButtonTextPixels = 12;

}  // namespace

SubjectSection::SubjectSection(ProviderContainer& container, QWidget* parent)
    : QWidget(parent),
      image_(container.read(imageProvider)),
      subject_(container.read(subjectProvider)),
      header_(new SectionHeader(QStringLiteral("SUBJECT"), false, false)),
      body_(new QWidget),
      detect_(new AccentButton(QStringLiteral("content_cut"), kButtonTextPixels)),
      blurSlider_(
          new AdjustmentSlider({.label = QStringLiteral("Background Blur"), .min = 0, .max = 100})),
      export_(new QPushButton(QStringLiteral("Export Subject (PNG)"))) {
  // This section connects nothing to Reset, and hiding it leaves its space to the title.
  header_->resetButton()->hide();
  export_->setStyleSheet(panel_style::kOutlinedButtonStyle);
  export_->setCursor(Qt::PointingHandCursor);

  auto* rows = new QVBoxLayout(body_);
  rows->setContentsMargins(12, 8, 10, 10);
  rows->setSpacing(6);
  rows->addWidget(detect_);
  rows->addWidget(blurSlider_);
  rows->addWidget(export_);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(header_);
  column->addWidget(body_);

  connect(header_, &SectionHeader::toggled, this, &SubjectSection::toggle);
  connect(detect_, &AccentButton::clicked, this, &SubjectSection::runSegmentation);
  connect(blurSlider_, &AdjustmentSlider::valueChanged, this, &SubjectSection::updateBlur);
  connect(export_, &QPushButton::clicked, this, &SubjectSection::exportSubject);
  connect(&subject_, &StateHolder::changed, this, &SubjectSection::showState);
  // Comes after the layouts have given the widgets their parents: setVisible(true) on a widget
  // without one would open it as a window.
  showState();
}

bool SubjectSection::isDetecting() const {
  return subject_.state().status == SubjectStatus::detecting;
}

bool SubjectSection::hasMask() const { return subject_.state().hasMask(); }

double SubjectSection::blur() const { return subject_.state().blur; }

void SubjectSection::setPhotoOpen(bool open) {
  photoOpen_ = open;
  showState();
}

// The header only reports the click; expanded_ here decides, and the header and the body both
// follow it.
void SubjectSection::toggle() {
  expanded_ = !expanded_;
  header_->setExpanded(expanded_);
  showState();
}

void SubjectSection::showState() {
  const bool detecting = isDetecting();
  header_->setChanged(hasMask());
  body_->setVisible(expanded_);
  detect_->setEnabled(photoOpen_ && !detecting);
  detect_->setBusy(detecting);
  // Detecting comes first, so a second run over an existing mask also reads "Detecting..." and not
  // "Re-detect Subject".
  detect_->setLabel(detecting   ? QStringLiteral("Detecting...")
                    : hasMask() ? QStringLiteral("Re-detect Subject")
                                : QStringLiteral("Detect Subject"));
  blurSlider_->setVisible(hasMask());
  export_->setVisible(hasMask());
  // The blur shown here comes from the holder; blocking the signal stops it from going back
  // through updateBlur as if the user had moved the slider.
  const QSignalBlocker quiet(blurSlider_);
  blurSlider_->setValue(blur());
}

void SubjectSection::runSegmentation() {
  // The disabled button does not stop code that calls this public method directly, so the open
  // photo is checked here too.
  if (photoOpen_) subject_.detect();
}

void SubjectSection::updateBlur(double value) { subject_.setBlur(value); }

void SubjectSection::exportSubject() {
  const std::optional<QString>& photo = image_.state().filePath;
  // Without a mask or a file path this returns silently, with no message posted.
  if (!hasMask() || !photo) return;
  const QString target = subjectPngPath(*photo);
  // The callbacks can run after this method has returned, so they hold their own copy of target.
  settle(
      subject_.exportSubjectPng(target), this,
      [this, target] {
        emit messagePosted(QStringLiteral("Subject exported: ") + target, StatusStyle::success);
      },
      [this](const std::exception_ptr& error) {
        emit messagePosted(QStringLiteral("Export failed: ") + errorTextOf(error),
                           StatusStyle::failure);
      });
}

}  // namespace brumelin::app
