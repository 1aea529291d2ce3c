/*
 * Runs subject detection, background blur and PNG export through the engine's asynchronous calls,
 * and derives what is on screen from a few flags. Handlers change a flag or blur_ and then call
 * showState, which sets the header, the button and the slider from them. The blur and export
 * controls appear once a detection has given a mask. Detection and blur changes both end in a
 * preview refresh, chained behind the engine call so that the picture is fetched after the engine
 * has the new state.
 */
#include "widgets/adjustments/subject_section.h"

#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "ffi/brumelin_exception.h"
#include "providers/image_provider.h"
#include "utils/future_chain.h"
#include "utils/output_path.h"
#include "widgets/adjustments/adjustment_slider.h"
#include "widgets/adjustments/header_button.h"
#include "widgets/adjustments/panel_style.h"
#include "widgets/adjustments/section_header.h"
#include "widgets/common/accent_button.h"

namespace brumelin::app {

namespace {

constexpr int kButtonTextPixels = 12;

}  // namespace

SubjectSection::SubjectSection(ProviderContainer& container, QWidget* parent)
    : QWidget(parent),
      image_(container.read(imageProvider)),
      engine_(container.read(processorProvider)),
      header_(new SectionHeader(QStringLiteral("SUBJECT"), false, false)),
      body_(new QWidget),
      detect_(new AccentButton(QStringLiteral("content_cut"), kButtonTextPixels)),
      blurSlider_(new AdjustmentSlider({.label = QStringLiteral("Background Blur"), .min = 0, .max = 100})),
      export_(new QPushButton(QStringLiteral("Export Subject (PNG)"))) {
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
  showState();
}

void SubjectSection::setPhotoOpen(bool open) {
  photoOpen_ = open;
  showState();
}

void SubjectSection::toggle() {
  expanded_ = !expanded_;
  header_->setExpanded(expanded_);
  showState();
}

// Sets the widgets from the flags alone, so it can be called after any change and as often as
// needed. In the label detecting_ goes before hasMask_: during a repeated detection the button
// reads "Detecting...", while the blur and export controls of the earlier mask stay visible.
void SubjectSection::showState() {
  header_->setChanged(hasMask_);
  body_->setVisible(expanded_);
  detect_->setEnabled(photoOpen_ && !detecting_);
  detect_->setBusy(detecting_);
  detect_->setLabel(detecting_  ? QStringLiteral("Detecting...")
                    : hasMask_ ? QStringLiteral("Re-detect Subject")
                               : QStringLiteral("Detect Subject"));
  blurSlider_->setVisible(hasMask_);
  export_->setVisible(hasMask_);
  // A valueChanged from here would lead to updateBlur, which sends the value to the engine and
  // calls showState again.
  const QSignalBlocker quiet(blurSlider_);
  blurSlider_->setValue(blur_);
}

void SubjectSection::runSegmentation() {
  // The method is public, so it can't rely on the button being disabled. detecting_ is set before
  // the engine is called, which makes a second call return here while the first is running.
  if (!photoOpen_ || detecting_) return;
  detecting_ = true;
  showState();
  // detecting_ falls as soon as the mask exists, so the button is usable again while blur and
  // preview are still under way. With blur_ at 0 the slider goes to 50 and the engine is sent 50.
  // With blur_ at 30 nothing is sent, and the ready future lets the chain go straight on to the
  // preview.
  QFuture<void> blurred = andThen(engine_.segmentSubject(), this, [this] {
    hasMask_ = true;
    detecting_ = false;
    // A first mask comes with a visible blur; a blur the user chose stays.
    const bool firstBlur = blur_ == 0.0;
    if (firstBlur) blur_ = kFirstBlur;
    showState();
    return firstBlur ? engine_.setBgBlur(kFirstBlur) : QtFuture::makeReadyFuture();
  });
  // A failed detection is not worth a message: the button is there to try again.
  settle(
      andThen(blurred, this, [this] { return image_.refreshPreview(); }), this, [] {},
      [this](const std::exception_ptr&) {
        // hasMask_ is left alone, so after a failed repeat the controls of the earlier mask
        // remain.
        detecting_ = false;
        showState();
      });
}

// blur_ takes the value before the engine answers, so the slider and blur() follow the user at
// once, whatever the outcome of the call.
void SubjectSection::updateBlur(double value) {
  blur_ = value;
  showState();
  settle(
      andThen(engine_.setBgBlur(value), this, [this] { return image_.refreshPreview(); }), this,
      [] {}, [](const std::exception_ptr&) {});
}

void SubjectSection::exportSubject() {
  const std::optional<QString>& photo = image_.state().filePath;
  if (!hasMask_ || !photo) return;
  // The handlers run after this method has returned, so the success handler carries its own copy
  // of the path. Either outcome is reported through messagePosted.
  const QString target = subjectPngPath(*photo);
  settle(
      engine_.exportSubjectPng(target), this,
      [this, target] { emit messagePosted(QStringLiteral("Subject exported: ") + target, StatusStyle::success); },
      [this](const std::exception_ptr& error) {
        emit messagePosted(QStringLiteral("Export failed: ") + errorTextOf(error), StatusStyle::failure);
      });
}

}  // namespace brumelin::app
