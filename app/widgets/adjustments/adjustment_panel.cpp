/*
 * Builds the column of develop controls and keeps it in step with the edit, the open photo and the
 * histogram's visibility. Control signals go to edit_, and the panel redraws from the provider's
 * state when changed arrives, never from the control that was moved. Most sections are filled once
 * with sliders from the settings table and then merely hidden; tone curve, HSL and split toning
 * have editors that are made on opening and deleted on closing. The constructor must build the
 * sections before it first calls showEdit and showPhoto, which use rows created along the way.
 */
#include "widgets/adjustments/adjustment_panel.h"

#include <QGraphicsOpacityEffect>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>

#include "models/develop_settings_table.h"
#include "providers/edit_provider.h"
#include "providers/histogram_provider.h"
#include "providers/image_provider.h"
#include "utils/future_chain.h"
#include "widgets/adjustments/adjustment_slider.h"
#include "widgets/adjustments/flip_row.h"
#include "widgets/adjustments/header_button.h"
#include "widgets/adjustments/hsl_panel.h"
#include "widgets/adjustments/lens_profile_row.h"
#include "widgets/adjustments/panel_header.h"
#include "widgets/adjustments/panel_style.h"
#include "widgets/adjustments/section_header.h"
#include "widgets/adjustments/setting_updates.h"
#include "widgets/adjustments/split_toning_section.h"
#include "widgets/adjustments/sub_label.h"
#include "widgets/adjustments/subject_section.h"
#include "widgets/adjustments/tone_curve_editor.h"
#include "widgets/histogram/histogram_bar.h"

namespace brumelin::app {

namespace {

// The title is read as Latin-1 and the key finds the section again. A section missing from the
// table below gets neither header nor body.
struct SectionTitle {
  EditSection key;
  const char* title;
};

// Panel order, which is not the order of the settings table.
constexpr SectionTitle kSectionTitles[] = {
    {EditSection::light, "LIGHT"},       {EditSection::color, "COLOR"},
    {EditSection::presence, "PRESENCE"}, {EditSection::toneCurve, "TONE CURVE"},
    {EditSection::hsl, "HSL / COLOR"},   {EditSection::splitToning, "SPLIT TONING"},
    {EditSection::detail, "DETAIL"},     {EditSection::lensCorrections, "LENS CORRECTIONS"},
    {EditSection::geometry, "GEOMETRY"}, {EditSection::effects, "EFFECTS"},
};

// Sections whose controls are editors of their own rather than table sliders.
bool hasOwnEditor(EditSection key) {
  // addSliders never runs for these sections, so their settings have no AdjustmentSlider and
  // slider() returns null for their names.
  return key == EditSection::toneCurve || key == EditSection::hsl ||
         key == EditSection::splitToning;
}

void resetSection(EditNotifier& edit, EditSection key) {
  // There is no default branch, so that a compiler that checks enum switches can point out a
  // section added without its reset.
  switch (key) {
    case EditSection::light:
      return edit.resetLight();
    case EditSection::color:
      return edit.resetColor();
    case EditSection::presence:
      return edit.resetPresence();
    case EditSection::detail:
      return edit.resetDetail();
    case EditSection::lensCorrections:
      return edit.resetLensCorrections();
    case EditSection::geometry:
      return edit.resetGeometry();
    case EditSection::effects:
      return edit.resetEffects();
    case EditSection::toneCurve:
      return edit.resetToneCurve();
    case EditSection::hsl:
      return edit.resetHsl();
    case EditSection::splitToning:
      return edit.resetSplitToning();
  }
}

// A named holder with an empty layout free of margins and spacing: whatever is put in later fills
// it, and the holder keeps its place in the column while its content comes and goes.
QWidget* emptySlot(const QString& name) {
  auto* slot = new QWidget;
  slot->setObjectName(name);
  auto* layout = new QVBoxLayout(slot);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  return slot;
}

// The handle's margin of 2 pixels on each side leaves 4 of the bar's 8 pixels visible. Zero height
// for the line buttons takes the arrows away.
const char* const kScrollStyle = R"(
QScrollArea { background: transparent; border: none; }
QScrollBar:vertical { background: transparent; width: 8px; margin: 0; }
QScrollBar::handle:vertical { background: #4A4A4A; border-radius: 3px; min-height: 24px; margin: 0 2px; }
QScrollBar::handle:vertical:hover { background: #5A5A5A; }
QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }
QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }
)";

}  // namespace

// The widgets made here without a parent get one from the layouts and the scroll area they are put
// into below, and are deleted with the panel. The effect belongs to body_.
AdjustmentPanel::AdjustmentPanel(ProviderContainer& container, QWidget* parent)
    : QWidget(parent),
      image_(container.read(imageProvider)),
      edit_(container.read(editProvider)),
      histogram_(container.read(histogramProvider)),
      header_(new PanelHeader(container)),
      histogramSlot_(emptySlot(QStringLiteral("compactHistogramSlot"))),
      scroll_(new QScrollArea),
      body_(new QWidget),
      opacity_(new QGraphicsOpacityEffect(body_)),
      subjectSlot_(emptySlot(QStringLiteral("subjectSectionSlot"))),
      histogramBar_(new HistogramBar(container)),
      subject_(new SubjectSection(container)),
      container_(container) {
  histogramSlot_->layout()->addWidget(histogramBar_);
  subjectSlot_->layout()->addWidget(subject_);
  connect(subject_, &SubjectSection::messagePosted, this, &AdjustmentPanel::messagePosted);
  auto* list = new QVBoxLayout(body_);
  list->setContentsMargins(0, 0, 0, 0);
  list->setSpacing(0);
  for (const SectionTitle& section : kSectionTitles) {
    addSection(*list, section.key, QString::fromLatin1(section.title));
    // A section that starts expanded needs its editor at once, as toggle makes one only on a
    // click. This must follow addSection, which records the slot that openEditor looks up.
    if (hasOwnEditor(section.key) && sections_.isExpanded(section.key)) openEditor(section.key);
  }
  list->addWidget(subjectSlot_);
  list->addSpacing(kBottomGap);
  // Takes up the spare height, so that collapsed sections stay together at the top.
  list->addStretch(1);

  // The strength is set once; showPhoto only switches the effect on and off.
  opacity_->setOpacity(kDimmedOpacity);
  body_->setGraphicsEffect(opacity_);
  scroll_->setWidget(body_);
  // Lets the body follow the width of the view, which matters because there is no horizontal bar
  // to reach anything cut off.
  scroll_->setWidgetResizable(true);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setStyleSheet(kScrollStyle);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(header_);
  column->addWidget(histogramSlot_);
  column->addWidget(scroll_, 1);

  // The signals tell of later changes only, so each show method is also called once by hand to
  // take over the present state.
  connect(&edit_, &StateHolder::changed, this, &AdjustmentPanel::showEdit);
  connect(&image_, &StateHolder::changed, this, &AdjustmentPanel::showPhoto);
  connect(&histogram_, &StateHolder::changed, this, &AdjustmentPanel::showHistogram);
  showEdit();
  showPhoto();
  showHistogram();
}

void AdjustmentPanel::addSection(QVBoxLayout& list, EditSection key, const QString& title) {
  // Only the color header is built with the last argument true. It is also the one whose
  // autoClicked is connected here and whose autoButton showPhoto uses.
  auto* header = new SectionHeader(title, sections_.isExpanded(key), key == EditSection::color);
  header->setObjectName(QString::fromLatin1(sectionKey(key)));
  connect(header, &SectionHeader::toggled, this, [this, key] { toggle(key); });
  connect(header, &SectionHeader::resetClicked, this, [this, key] { resetSection(edit_, key); });
  if (key == EditSection::color)
    connect(header, &SectionHeader::autoClicked, this, &AdjustmentPanel::runAutoWhiteBalance);

  // A section with its own editor gets an empty slot for toggle to fill and clear. The others get
  // their rows now and keep them while collapsed, so showEdit updates hidden sliders too and
  // nothing has to be caught up on opening.
  QWidget* body =
      hasOwnEditor(key) ? emptySlot(QString::fromLatin1(sectionKey(key)) + "Slot") : new QWidget;
  if (!hasOwnEditor(key)) {
    auto* rows = new QVBoxLayout(body);
    rows->setContentsMargins(12, 6, 10, 10);
    rows->setSpacing(2);
    fillSection(key, *rows);
  }
  body->setVisible(sections_.isExpanded(key));
  list.addWidget(header);
  list.addWidget(body);
  // sectionHeader and sectionBody search this list, so they find a section only from here on.
  sectionViews_.push_back({key, header, body});
}

// The order of the blocks is the order on screen: the retro button and the lens row stand above
// the sliders of their sections, the flip row below them. The three members set here are used by
// showEdit and showPhoto without a test, so their sections must stay in kSectionTitles.
void AdjustmentPanel::fillSection(EditSection key, QVBoxLayout& body) {
  if (key == EditSection::color) {
    removeRetro_ = new QPushButton(QStringLiteral("Remove Retro"));
    removeRetro_->setStyleSheet(panel_style::kOutlinedButtonStyle);
    removeRetro_->setCursor(Qt::PointingHandCursor);
    connect(removeRetro_, &QPushButton::clicked, &edit_, &EditNotifier::removeRetroStyle);
    body.addWidget(removeRetro_);
    body.addSpacing(6);
  }
  if (key == EditSection::lensCorrections) {
    lensProfileRow_ = new LensProfileRow;
    connect(lensProfileRow_, &LensProfileRow::lensProfileRequested, &edit_,
            &EditNotifier::updateLensProfile);
    connect(lensProfileRow_, &LensProfileRow::lensRequested, &edit_,
            &EditNotifier::updateLensProfileLens);
    body.addWidget(lensProfileRow_);
  }
  addSliders(key, body);
  if (key == EditSection::geometry) {
    flipRow_ = new FlipRow;
    connect(flipRow_, &FlipRow::flipHRequested, &edit_, &EditNotifier::updateFlipH);
    connect(flipRow_, &FlipRow::flipVRequested, &edit_, &EditNotifier::updateFlipV);
    body.addWidget(flipRow_);
  }
}

void AdjustmentPanel::addSliders(EditSection key, QVBoxLayout& body) {
  // Holds the group of the slider added last. A label appears where the group changes to a
  // non-empty one: groups "", "A", "A", "B" give a label before the second and the fourth slider.
  // Settings of other sections are skipped before this is touched, so the settings of one group
  // need to follow each other only within their section; split up, they would get the label twice.
  std::string_view group;
  for (const DevelopSetting& setting : developSettings()) {
    if (setting.section != key) continue;
    if (setting.group != group && !setting.group.empty())
      body.addWidget(new SubLabel(
          QString::fromUtf8(setting.group.data(), static_cast<qsizetype>(setting.group.size()))));
    group = setting.group;
    // The range and texts of a slider come from its table entry, so a new setting of this section
    // shows up without a change here.
    auto* slider = new AdjustmentSlider(SliderDescription::of(setting));
    slider->setObjectName(
        QString::fromUtf8(setting.name.data(), static_cast<qsizetype>(setting.name.size())));
    // The lambda and sliders_ both keep the address of the table entry, so the table must stay in
    // place for as long as the panel lives.
    connect(slider, &AdjustmentSlider::valueChanged, this,
            [this, setting = &setting](double value) { updateSetting(edit_, *setting, value); });
    body.addWidget(slider);
    sliders_.push_back({&setting, slider});
  }
}

ToneCurveEditor* AdjustmentPanel::toneCurveEditor() const { return toneCurve_; }

HslPanel* AdjustmentPanel::hslPanel() const { return hsl_; }

SplitToningSection* AdjustmentPanel::splitToningSection() const { return splitToning_; }

// Null for a section that was not built. toggle, openEditor and showPhoto count on an answer, so
// the sections they ask for have to be in kSectionTitles.
SectionHeader* AdjustmentPanel::sectionHeader(EditSection section) const {
  const auto found = std::ranges::find(sectionViews_, section, &Section::key);
  return found == sectionViews_.end() ? nullptr : found->header;
}

QWidget* AdjustmentPanel::sectionBody(EditSection section) const {
  const auto found = std::ranges::find(sectionViews_, section, &Section::key);
  return found == sectionViews_.end() ? nullptr : found->body;
}

// Takes the table's full name, the same that is set as the slider's object name, and returns null
// when no slider was made for it.
AdjustmentSlider* AdjustmentPanel::slider(std::string_view settingName) const {
  const auto found = std::ranges::find_if(
      sliders_, [&](const SliderView& view) { return view.setting->name == settingName; });
  return found == sliders_.end() ? nullptr : found->slider;
}

void AdjustmentPanel::toggle(EditSection key) {
  // toggled returns a new state and leaves the old one alone, hence the assignment; header and
  // body are then both set from that one answer.
  sections_ = sections_.toggled(key);
  const bool expanded = sections_.isExpanded(key);
  sectionHeader(key)->setExpanded(expanded);
  QWidget* body = sectionBody(key);
  if (hasOwnEditor(key)) {
    // The editor goes with its section and comes back fresh.
    qDeleteAll(body->findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
    if (expanded) openEditor(key);
  }
  body->setVisible(expanded);
}

// Expects one of the sections hasOwnEditor names, with an empty slot; any key other than tone
// curve and HSL ends as split toning.
void AdjustmentPanel::openEditor(EditSection key) {
  QWidget* editor = nullptr;
  if (key == EditSection::toneCurve) {
    editor = toneCurve_ = new ToneCurveEditor(container_);
  } else if (key == EditSection::hsl) {
    editor = hsl_ = new HslPanel(container_);
  } else {
    splitToning_ = new SplitToningSection(edit_);
    // This editor is given edit_ and not the container, and showEdit would fill it only at the
    // next change, so it gets the present values here.
    splitToning_->setParams(edit_.state().params);
    editor = splitToning_;
  }
  sectionBody(key)->layout()->addWidget(editor);
}

void AdjustmentPanel::runAutoWhiteBalance() {
  // A failed suggestion leaves the white balance as it is, without a message.
  settle(
      image_.runAutoWhiteBalance(), this,
      [this](const WhiteBalance& balance) {
        // The suggestion comes from the photo's provider but is stored as two ordinary edits, so
        // the temperature and tint sliders follow through showEdit as they do after a drag.
        edit_.updateTemperature(balance.kelvin);
        edit_.updateTint(balance.tint);
      },
      [](const std::exception_ptr&) {});
}

void AdjustmentPanel::showEdit() {
  const EditParams& params = edit_.state().params;
  for (const SliderView& view : sliders_) {
    // Without the blocker setValue could emit valueChanged, which would send the value back to
    // edit_ as if the user had moved the slider. It lasts for one round of the loop.
    const QSignalBlocker quiet(view.slider);
    view.slider->setValue(view.setting->get(params));
  }
  flipRow_->setFlips(params.flipH, params.flipV);
  lensProfileRow_->setEdit(params.lensProfile, params.lensProfileLens);
  if (splitToning_) splitToning_->setParams(params);
  // Asked anew for each header at each change, so the mark also goes away when a value is moved
  // back by hand.
  for (const Section& section : sectionViews_)
    section.header->setChanged(sectionChanged(params, section.key));
}

void AdjustmentPanel::showPhoto() {
  const bool photoOpen = image_.state().hasOpenPhoto();
  // Disabling the body reaches the sections and the subject slot inside it. The panel header and
  // the histogram lie outside and stay usable without a photo.
  body_->setEnabled(photoOpen);
  opacity_->setEnabled(!photoOpen);
  removeRetro_->setEnabled(photoOpen);
  // Without an open photo the row is given no profile, so that it does not go on showing that of
  // the last one.
  lensProfileRow_->setProfile(photoOpen ? image_.state().lensProfile : std::nullopt);
  sectionHeader(EditSection::color)->autoButton()->setVisible(photoOpen);
  subject_->setPhotoOpen(photoOpen);
}

// Hides the slot around the bar, so that its place in the column closes up; the bar itself is
// kept.
void AdjustmentPanel::showHistogram() { histogramSlot_->setVisible(histogram_.state().isVisible); }

}  // namespace brumelin::app
