/*
 * Asks which parts of copied settings to paste, with one box for each edit section and one for the
 * crop. Boxes are stored under a text key, which ties the constructor that fills them to
 * selection(), which reads them back. The initial selection decides only which boxes start ticked.
 * The choice reaches the caller through a callback when the dialog is accepted.
 */
#include "widgets/dialogs/paste_selection_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <array>
#include <utility>

#include "widgets/theme/theme.h"

namespace brumelin::app {
namespace {

using S = EditSection;

// In the adjustment panel's order.
constexpr std::array<std::pair<EditSection, const char*>, 10> kSectionBoxes{{
    {S::light, "Light"},
    {S::color, "Color"},
    {S::presence, "Presence"},
    {S::toneCurve, "Tone curve"},
    {S::hsl, "HSL"},
    {S::splitToning, "Split toning"},
    {S::detail, "Detail"},
    {S::lensCorrections, "Lens corrections"},
    {S::geometry, "Geometry"},
    {S::effects, "Effects"},
}};

// Shares the key space of the sections, so no section key may have the same text: the later box
// would replace the earlier one in the map.
const QString kCropKey = QStringLiteral("crop");

// An unticked box must read as a box on the dark theme, a ticked one at a glance.
const char* const kBoxStyle = R"(
QCheckBox { spacing: 8px; padding: 2px 0; }
QCheckBox::indicator { width: 14px; height: 14px; border: 1px solid #8A8A8A; border-radius: 3px; background: #1E1E1E; }
QCheckBox::indicator:checked { border-color: %accent; background: %accent; }
)";

QString keyOf(EditSection section) {
  const std::string_view key = sectionKey(section);
  // The view need not end in a null character, so its length is passed along.
  return QString::fromLatin1(key.data(), qsizetype(key.size()));
}

}  // namespace

PasteSelectionDialog::PasteSelectionDialog(const SettingsSelection& initial, QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(kTitle);
  // Replaces the %accent marks in the style text, which is not valid as a style sheet before that.
  setStyleSheet(theme::withAccent(QString::fromLatin1(kBoxStyle)));
  auto* column = new QVBoxLayout(this);
  column->addWidget(new QLabel(QStringLiteral("Paste these parts of the copied settings:"), this));
  for (const auto& [section, text] : kSectionBoxes)
    column->addWidget(addBox(keyOf(section), QString::fromLatin1(text), initial.has(section)));
  column->addWidget(addBox(kCropKey, QStringLiteral("Crop"), initial.crop));
  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(QDialogButtonBox::Cancel);
  paste_ = buttons->addButton(QStringLiteral("Paste"), QDialogButtonBox::AcceptRole);
  paste_->setDefault(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  column->addWidget(buttons);
}

QCheckBox* PasteSelectionDialog::addBox(const QString& key, const QString& text, bool checked) {
  auto* box = new QCheckBox(text, this);
  box->setObjectName(key);
  box->setChecked(checked);
  // The dialog owns the box as its parent; the map only finds it again.
  boxes_.insert(key, box);
  return box;
}

SettingsSelection PasteSelectionDialog::selection() const {
  SettingsSelection chosen;
  // The result follows the order of kEditSections, not that of the boxes on screen. Each section
  // there needs a row in kSectionBoxes, because a missing key gives a null pointer that is used at
  // once.
  for (EditSection section : kEditSections)
    if (boxes_.value(keyOf(section))->isChecked()) chosen.sections.push_back(section);
  chosen.crop = boxes_.value(kCropKey)->isChecked();
  return chosen;
}

PasteSelectionDialog* PasteSelectionDialog::ask(
    QWidget* parent, const SettingsSelection& initial,
    std::function<void(const SettingsSelection&)> pasted) {
  auto* dialog = new PasteSelectionDialog(initial, parent);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  // Cancelling emits rejected instead, so the callback is not run. It is called unchecked and must
  // not be empty.
  connect(dialog, &QDialog::accepted, dialog,
          [dialog, pasted = std::move(pasted)] { pasted(dialog->selection()); });
  // Returns at once with the dialog window-modal; the returned pointer is valid only until the
  // dialog closes.
  dialog->open();
  return dialog;
}

}  // namespace brumelin::app
