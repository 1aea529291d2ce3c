/*
 * Builds the export form in code and runs the export it describes. The constructor copies the
 * export holder's settings into config_, and the controls write the user's edits into that copy,
 * except the file name and the scope, which stay in their widgets until startExport reads them.
 * startExport hands the finished settings to the holder, starts a single or a batch run and waits
 * for its future; finishExport then reports and closes. Progress, locking and error text come from
 * the holder's state through refreshFromExport, so the form also follows a run that it did not
 * start. The free functions at the top hold the logic that needs no window.
 */
#include "screens/export_dialog.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QTextEdit>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "providers/export_provider.h"
#include "providers/file_browser_provider.h"
#include "screens/scope_selector.h"
#include "utils/when_finished.h"
#include "widgets/controls/text_label.h"
#include "widgets/theme/icons.h"
#include "widgets/theme/theme.h"

namespace brumelin::app {
namespace {

// Stands in for an empty file name field, both as its greyed placeholder and in the template that
// is exported.
const QString kDefaultTemplate = QStringLiteral("{name}_edited");

constexpr int kPadding = 20;
// 460 - 2 * 20 = 420 pixels, the width left between the card's side paddings. The error box is
// fixed to it, and showError wraps its text by it.
constexpr int kContentWidth = ExportDialog::cardWidth - 2 * kPadding;
constexpr int kControlHeight = 32;
constexpr int kErrorLinesShown = 6;
// Finer than whole percents, so a thin bar moves smoothly: a progress of 0.4237 sets the bar to
// 424 of 1000 while the text says 42%.
constexpr int kProgressSteps = 1000;

const QColor kCaption{0xA0, 0x9C, 0xA8};

// Colours of the card and its controls; Fusion draws the fields, drop-downs
// and slider from the palette, the style sheet does the rest.
QPalette cardPalette(QPalette palette) {
  const QColor text{0xE6, 0xE1, 0xE9};
  palette.setColor(QPalette::Window, QColor(0x1F, 0x1E, 0x24));
  palette.setColor(QPalette::WindowText, text);
  palette.setColor(QPalette::Base, QColor(0x2A, 0x29, 0x30));
  palette.setColor(QPalette::AlternateBase, QColor(0x25, 0x24, 0x2A));
  palette.setColor(QPalette::Text, text);
  palette.setColor(QPalette::Button, QColor(0x2E, 0x2D, 0x34));
  palette.setColor(QPalette::ButtonText, text);
  palette.setColor(QPalette::PlaceholderText, QColor(0x77, 0x73, 0x7D));
  palette.setColor(QPalette::Highlight, theme::accent);
  palette.setColor(QPalette::HighlightedText, Qt::white);
  palette.setColor(QPalette::Mid, QColor(0x48, 0x45, 0x4F));
  // setColor without a group writes the active, inactive and disabled groups alike, so the
  // disabled colours have to come after the calls above or they would be overwritten.
  for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    palette.setColor(QPalette::Disabled, role, QColor(0x6A, 0x67, 0x70));
  return palette;
}

// The # selectors match the object names set in the build methods, and [segment] matches the
// property set in buildFormat, so a rename has to be made in both places. %accent is not style
// sheet syntax: the text goes through theme::withAccent before it is applied. Several colours
// repeat those in cardPalette, such as #2A2930 for the fields, and should change together with
// them.
const char* const kStyleSheet = R"(
#exportCard { background: #1F1E24; border: 1px solid #34323A; border-radius: 10px; }
QLineEdit { background: #2A2930; border: 1px solid #48454F; border-radius: 6px; padding: 0 8px; }
QLineEdit:focus { border-color: %accent; }
QLineEdit:disabled { color: #6A6770; }
QPushButton[segment] { background: transparent; color: #C9C4CE; border: 1px solid #48454F; padding: 0 14px; }
QPushButton[segment]:checked { background: #173150; color: %accent; border-color: %accent; }
QPushButton[segment]:disabled { color: #6A6770; }
QPushButton[segment="first"] { border-top-left-radius: 6px; border-bottom-left-radius: 6px; }
QPushButton[segment="last"] { border-top-right-radius: 6px; border-bottom-right-radius: 6px; }
QPushButton#browseButton { background: #2E2D34; color: #E6E1E9; border: 1px solid #48454F; border-radius: 6px;
  padding: 0 14px; }
QPushButton#browseButton:hover { background: #37363E; }
QPushButton#cancelButton { background: transparent; color: #C9C4CE; border: none; border-radius: 6px;
  padding: 0 16px; }
QPushButton#cancelButton:hover { background: #2E2D34; }
QPushButton#exportAction { background: %accent; color: white; border: none; border-radius: 6px; padding: 0 20px;
  font-weight: 600; }
QPushButton#exportAction:hover { background: #6AB1FF; }
QPushButton:disabled#exportAction { background: #2E2D34; color: #77737D; }
QPushButton:disabled#browseButton, QPushButton:disabled#cancelButton { color: #6A6770; }
QToolButton#closeButton { border: none; border-radius: 6px; }
QToolButton#closeButton:hover { background: #2E2D34; }
QTextEdit#errorBox { background: #2A1A1C; color: #FFB4AB; border: 1px solid #E5484D; border-radius: 6px; }
QLabel#progressText { color: #C9C4CE; }
QProgressBar#exportProgress { background: #34323A; border: none; border-radius: 2px; }
QProgressBar#exportProgress::chunk { background: %accent; border-radius: 2px; }
)";

QLabel* caption(const QString& text, QWidget* parent) {
  return textLabel(text, 12, kCaption, QFont::Normal, parent);
}

// A caption over its control, as one block of the form.
QWidget* field(const QString& title, QWidget* control, QWidget* parent) {
  // Adding the control to this layout makes the block its parent, whichever widget it was created
  // under.
  auto* block = new QWidget(parent);
  auto* column = new QVBoxLayout(block);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(6);
  column->addWidget(caption(title, block));
  column->addWidget(control);
  return block;
}

// The layout is a QHBoxLayout, which callers rely on when they cast layout() to add stretches:
// plain QLayout has no stretch arguments.
QWidget* row(QWidget* parent) {
  auto* widget = new QWidget(parent);
  auto* layout = new QHBoxLayout(widget);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(8);
  return widget;
}

// Each item carries its enum value as an int in the item data, so the handlers read the choice
// back from currentData and do not depend on the order of the items. label is picked by the enum's
// type, so a new enum needs its own overload.
template <class Enum>
QComboBox* dropDown(std::initializer_list<Enum> members, Enum current, QWidget* parent) {
  auto* box = new QComboBox(parent);
  box->setFixedHeight(kControlHeight);
  for (Enum member : members) box->addItem(label(member), static_cast<int>(member));
  // findData gives -1 for a value that is not among the members, which leaves the box with nothing
  // selected.
  box->setCurrentIndex(box->findData(static_cast<int>(current)));
  return box;
}

// Blocks in the dialog's own event loop until the user is done, and returns an empty string on
// cancel, which browseForFolder takes as "no change".
QString nativeFolderPicker(QWidget* parent, const QString& title, const QString& start) {
  return QFileDialog::getExistingDirectory(parent, title, start);
}

}  // namespace

// "  {name}_web " becomes "{name}_web", while "   " trims to nothing and gives "{name}_edited".
QString effectiveFilenameTemplate(const QString& typed) {
  const QString trimmed = typed.trimmed();
  return trimmed.isEmpty() ? kDefaultTemplate : trimmed;
}

// Walks the folder's list and not the selection, which gives folder order and drops a selected
// path that the folder no longer lists. With files a, b, c and a selection of c and a, the result
// is a, c.
QStringList batchSources(ExportScope scope, const FileBrowserState& folder) {
  switch (scope) {
    case ExportScope::current:
      return {};
    case ExportScope::all:
      return folder.files;
    case ExportScope::selected: {
      QStringList chosen;
      for (const QString& file : folder.files)
        if (folder.multiSelected.contains(file)) chosen.append(file);
      return chosen;
    }
  }
  // Reached only by a value outside the three cases, since each case returns.
  return {};
}

// Rounds to the nearest whole percent: 0.424 gives 42% and 0.426 gives 43%.
QString exportProgressText(double progress) {
  return QStringLiteral("Exporting… %1%").arg(std::lround(progress * 100.0));
}

// Relies on the error text having one line per failed file with no newline at the end. Five
// sources with the text "a\nb" hold one newline, so two failed and three were written. A present
// but empty text still counts as one failure. The floor of 0 covers a text with more lines than
// there were sources, such as a three-line error for a single photo.
int exportedCount(int sources, const std::optional<QString>& errorMessage) {
  const int failed = errorMessage ? int(errorMessage->count(QLatin1Char('\n'))) + 1 : 0;
  return std::max(0, sources - failed);
}

// The folder is put in last, so a "%1" or "%2" inside its name is not taken for a place marker.
QString exportReportText(int count, const QString& folder) {
  return count == 1 ? QStringLiteral("Exported 1 photo to %1").arg(folder)
                    : QStringLiteral("Exported %1 photos to %2").arg(count).arg(folder);
}

// fromLocalFile takes the string as a path, so a # in a folder name stays part of the name where
// URL parsing would start a fragment.
QUrl exportFolderUrl(const QString& folder) { return QUrl::fromLocalFile(folder); }

// The settings are copied once, here: a later change to the holder's config does not reach an open
// dialog. The native picker is only the default and can be replaced through setFolderPicker before
// Browse is pressed.
ExportDialog::ExportDialog(ProviderContainer& container, std::optional<ExportScope> scope,
                           QWidget* parent)
    : ModalOverlay(parent),
      container_(container),
      config_(container.read(exportProvider).state().config),
      pickFolder_(nativeFolderPicker) {
  setWindowTitle(QStringLiteral("Export"));
  setStyleSheet(theme::withAccent(QString::fromUtf8(kStyleSheet)));

  card_ = new QFrame(this);
  card_->setObjectName(QStringLiteral("exportCard"));
  card_->setPalette(cardPalette(card_->palette()));
  card_->setFixedWidth(cardWidth);
  auto* column = new QVBoxLayout(card_);
  column->setContentsMargins(kPadding, 14, kPadding, kPadding);
  column->setSpacing(16);

  const FileBrowserState& folder = container.read(fileBrowserProvider).state();
  const ExportScope initial =
      initialExportScope(scope, folder.multiSelected.size(), folder.files.size());
  // A braced list is evaluated from left to right, so the parts are built in the order in which
  // they appear on the card. The build methods also create the widgets that the refresh methods
  // use without a null check, so this must come before the refresh calls below.
  for (QWidget* part :
       {buildTitleRow(), buildOutputFolder(), buildFormat(), buildSize(), buildFilename(),
        buildColorSpaceAndExif(), buildScope(initial), buildStatus(), buildButtons()})
    column->addWidget(part);

  setCard(card_);
  connect(this, &ModalOverlay::dismissRequested, this, &ExportDialog::reject);

  connect(&container.read(exportProvider), &StateHolder::changed, this,
          &ExportDialog::refreshFromExport);
  connect(&container.read(fileBrowserProvider), &StateHolder::changed, this,
          &ExportDialog::refreshScopeCounts);
  // The signals report changes only, so the first state is fetched by hand. This also hides the
  // progress part, and it locks the form at once if an export is already running.
  refreshScopeCounts();
  refreshFromExport();
}

// The selector is the only holder of the chosen scope; config_ knows nothing of it.
ExportScope ExportDialog::scope() const { return scopeSelector_->scope(); }

QWidget* ExportDialog::buildTitleRow() {
  QWidget* title = row(card_);
  auto* text = new QLabel(QStringLiteral("Export"), title);
  QFont font = text->font();
  font.setPixelSize(17);
  font.setWeight(QFont::DemiBold);
  text->setFont(font);
  closeButton_ = new QToolButton(title);
  closeButton_->setObjectName(QStringLiteral("closeButton"));
  closeButton_->setIcon(iconOf(QStringLiteral("close"), 20, QColor(0xC9, 0xC4, 0xCE)));
  closeButton_->setIconSize(QSize(20, 20));
  closeButton_->setFixedSize(kControlHeight, kControlHeight);
  closeButton_->setToolTip(QStringLiteral("Close"));
  connect(closeButton_, &QToolButton::clicked, this, &ExportDialog::reject);
  title->layout()->addWidget(text);
  static_cast<QHBoxLayout*>(title->layout())->addStretch(1);
  title->layout()->addWidget(closeButton_);
  return title;
}

QWidget* ExportDialog::buildOutputFolder() {
  QWidget* line = row(card_);
  outputField_ = new QLineEdit(config_.outputDirectory, line);
  outputField_->setObjectName(QStringLiteral("outputFolder"));
  outputField_->setPlaceholderText(QStringLiteral("Empty = same as source"));
  outputField_->setFixedHeight(kControlHeight);
  // textEdited fires for the user's typing and not for setText. The copy is trimmed while the
  // field keeps what was typed, so the cursor does not jump when a blank is entered.
  connect(outputField_, &QLineEdit::textEdited, this, [this](const QString& text) {
    config_ = config_.copyWith({.outputDirectory = text.trimmed()});
  });
  auto* browse = new QPushButton(QStringLiteral("Browse"), line);
  browse->setObjectName(QStringLiteral("browseButton"));
  browse->setFixedHeight(kControlHeight);
  connect(browse, &QPushButton::clicked, this, &ExportDialog::browseForFolder);
  line->layout()->addWidget(outputField_);
  line->layout()->addWidget(browse);
  // Whatever goes into form_ is disabled and enabled as a group by refreshFromExport. A new input
  // has to be added here too, or it stays editable during a run.
  form_ << outputField_ << browse;
  return field(QStringLiteral("Output Folder"), line, card_);
}

QWidget* ExportDialog::buildFormat() {
  QWidget* line = row(card_);
  auto* segments = new QHBoxLayout;
  segments->setSpacing(0);
  // A button group is exclusive by default, so checking one format unchecks the others. It is not
  // a widget and has no place in the layout; the dialog owns it.
  formatGroup_ = new QButtonGroup(this);
  const std::initializer_list<ExportFormat> formats{ExportFormat::jpeg, ExportFormat::tiff,
                                                    ExportFormat::png};
  for (ExportFormat format : formats) {
    auto* segment = new QPushButton(label(format), line);
    segment->setObjectName(QStringLiteral("format") + label(format));
    segment->setCheckable(true);
    segment->setChecked(format == config_.format);
    segment->setFixedHeight(kControlHeight);
    // The style sheet rounds the outer corners by this property: left for "first", right for
    // "last", none for "middle". With zero spacing the three buttons read as one control.
    segment->setProperty("segment", format == ExportFormat::jpeg  ? "first"
                                    : format == ExportFormat::png ? "last"
                                                                  : "middle");
    // The enum value serves as the button id, and idClicked hands it back to chooseFormat.
    formatGroup_->addButton(segment, static_cast<int>(format));
    segments->addWidget(segment);
    form_ << segment;
  }
  connect(formatGroup_, &QButtonGroup::idClicked, this,
          [this](int id) { chooseFormat(static_cast<ExportFormat>(id)); });

  quality_ = new QWidget(line);
  auto* qualityRow = new QHBoxLayout(quality_);
  qualityRow->setContentsMargins(12, 0, 0, 0);
  qualityLabel_ = new QLabel(quality_);
  qualityLabel_->setObjectName(QStringLiteral("qualityLabel"));
  // Wide enough for "Quality 100", so the slider does not move as it slides.
  qualityLabel_->setMinimumWidth(
      qualityLabel_->fontMetrics().horizontalAdvance(QStringLiteral("Quality 100")) + 4);
  qualitySlider_ = new QSlider(Qt::Horizontal, quality_);
  qualitySlider_->setObjectName(QStringLiteral("qualitySlider"));
  // The range goes before the value, because a slider starts with 0 to 99 and would cut a quality
  // of 100 down to 99.
  qualitySlider_->setRange(1, 100);
  qualitySlider_->setValue(config_.quality);
  // The handler is connected only below, so the first text has to be written here.
  qualityLabel_->setText(QStringLiteral("Quality %1").arg(config_.quality));
  connect(qualitySlider_, &QSlider::valueChanged, this, [this](int quality) {
    config_ = config_.copyWith({.quality = quality});
    qualityLabel_->setText(QStringLiteral("Quality %1").arg(quality));
  });
  qualityRow->addWidget(qualityLabel_);
  qualityRow->addWidget(qualitySlider_, 1);
  quality_->setVisible(config_.format == ExportFormat::jpeg);
  form_ << qualitySlider_;

  static_cast<QHBoxLayout*>(line->layout())->addLayout(segments);
  static_cast<QHBoxLayout*>(line->layout())->addWidget(quality_, 1);
  return field(QStringLiteral("Format"), line, card_);
}

// How large the photos come out: the editing size, a long edge of the
// photographer's, or the whole picture.
QWidget* ExportDialog::buildSize() {
  QWidget* line = row(card_);
  sizeBox_ =
      dropDown({ExportSize::editing, ExportSize::longEdge, ExportSize::full}, config_.size, line);
  sizeBox_->setObjectName(QStringLiteral("exportSize"));
  // activated fires only when the user picks an item, so setting the index in code, as dropDown
  // does, leaves config_ alone.
  connect(sizeBox_, &QComboBox::activated, this,
          [this] { chooseSize(static_cast<ExportSize>(sizeBox_->currentData().toInt())); });
  longEdgeField_ = new QSpinBox(line);
  longEdgeField_->setObjectName(QStringLiteral("longEdge"));
  longEdgeField_->setFixedHeight(kControlHeight);
  // The range comes before the value: a fresh spin box runs from 0 to 99 and would clamp a long
  // edge of, say, 2048 to 99.
  longEdgeField_->setRange(ExportConfig::kSmallestLongEdge, ExportConfig::kLargestLongEdge);
  longEdgeField_->setSuffix(QStringLiteral(" px"));
  longEdgeField_->setToolTip(
      QStringLiteral("Pixels on the long edge; never more than the photo has"));
  {
    const QSignalBlocker quiet(longEdgeField_);
    longEdgeField_->setValue(config_.longEdge);
  }
  connect(longEdgeField_, &QSpinBox::valueChanged, this,
          [this](int pixels) { config_ = config_.copyWith({.longEdge = pixels}); });
  // Sets the first visibility by the same rule that chooseSize applies to later picks.
  longEdgeField_->setVisible(config_.size == ExportSize::longEdge);
  static_cast<QHBoxLayout*>(line->layout())->addWidget(sizeBox_, 3);
  static_cast<QHBoxLayout*>(line->layout())->addWidget(longEdgeField_, 2);
  form_ << sizeBox_ << longEdgeField_;
  return field(QStringLiteral("Size"), line, card_);
}

// No handler copies the typed name into config_. startExport reads it from the field, so that an
// empty name can be replaced by the default without changing what the user sees.
QWidget* ExportDialog::buildFilename() {
  filenameField_ = new QLineEdit(config_.filenameTemplate, card_);
  filenameField_->setObjectName(QStringLiteral("filename"));
  filenameField_->setPlaceholderText(kDefaultTemplate);
  filenameField_->setFixedHeight(kControlHeight);
  form_ << filenameField_;
  return field(QStringLiteral("Filename"), filenameField_, card_);
}

QWidget* ExportDialog::buildColorSpaceAndExif() {
  QWidget* line = row(card_);
  static_cast<QHBoxLayout*>(line->layout())->setSpacing(12);
  colorSpaceBox_ =
      dropDown({ExportColorSpace::sRGB, ExportColorSpace::adobeRGB, ExportColorSpace::proPhotoRGB},
               config_.colorSpace, line);
  colorSpaceBox_->setObjectName(QStringLiteral("colorSpace"));
  connect(colorSpaceBox_, &QComboBox::activated, this, [this] {
    config_ = config_.copyWith(
        {.colorSpace = static_cast<ExportColorSpace>(colorSpaceBox_->currentData().toInt())});
  });
  exifBox_ = dropDown({ExifHandling::preserve, ExifHandling::strip}, config_.exifHandling, line);
  exifBox_->setObjectName(QStringLiteral("exif"));
  connect(exifBox_, &QComboBox::activated, this, [this] {
    config_ = config_.copyWith(
        {.exifHandling = static_cast<ExifHandling>(exifBox_->currentData().toInt())});
  });
  static_cast<QHBoxLayout*>(line->layout())
      ->addWidget(field(QStringLiteral("Color Space"), colorSpaceBox_, line), 3);
  static_cast<QHBoxLayout*>(line->layout())
      ->addWidget(field(QStringLiteral("EXIF"), exifBox_, line), 2);
  form_ << colorSpaceBox_ << exifBox_;
  return line;
}

// The selector is not added to form_: a run locks it through setBusy instead.
QWidget* ExportDialog::buildScope(ExportScope initial) {
  scopeSelector_ = new ScopeSelector(initial, card_);
  scopeSelector_->setObjectName(QStringLiteral("scope"));
  return field(QStringLiteral("Scope"), scopeSelector_, card_);
}

// Holds the error box and the progress part in one block above the buttons. Both follow the export
// state: showError shows or hides the first and refreshFromExport the second.
QWidget* ExportDialog::buildStatus() {
  auto* status = new QWidget(card_);
  auto* column = new QVBoxLayout(status);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);

  // A text box rather than a label: a failed file's path is long and has no
  // spaces to break at, and the photographer may want to copy it.
  errorBox_ = new QTextEdit(status);
  errorBox_->setObjectName(QStringLiteral("errorBox"));
  errorBox_->setReadOnly(true);
  errorBox_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  // A fixed width lets showError work out the wrapped height while the box is still hidden and has
  // not been laid out.
  errorBox_->setFixedWidth(kContentWidth);
  errorBox_->hide();
  column->addWidget(errorBox_);

  progress_ = new QWidget(status);
  auto* progressColumn = new QVBoxLayout(progress_);
  progressColumn->setContentsMargins(0, 0, 0, 0);
  progressColumn->setSpacing(6);
  progressBar_ = new QProgressBar(progress_);
  progressBar_->setObjectName(QStringLiteral("exportProgress"));
  progressBar_->setRange(0, kProgressSteps);
  progressBar_->setTextVisible(false);
  progressBar_->setFixedHeight(4);
  progressLabel_ = new QLabel(progress_);
  progressLabel_->setObjectName(QStringLiteral("progressText"));
  progressColumn->addWidget(progressBar_);
  progressColumn->addWidget(progressLabel_);
  column->addWidget(progress_);
  return status;
}

// Cancel and Export stay out of form_, since refreshFromExport handles them one by one and also
// changes the Export button's text.
QWidget* ExportDialog::buildButtons() {
  QWidget* line = row(card_);
  cancelButton_ = new QPushButton(QStringLiteral("Cancel"), line);
  cancelButton_->setObjectName(QStringLiteral("cancelButton"));
  cancelButton_->setFixedHeight(kControlHeight);
  connect(cancelButton_, &QPushButton::clicked, this, &ExportDialog::reject);
  exportButton_ = new QPushButton(QStringLiteral("Export"), line);
  exportButton_->setObjectName(QStringLiteral("exportAction"));
  exportButton_->setFixedHeight(kControlHeight);
  exportButton_->setDefault(true);
  connect(exportButton_, &QPushButton::clicked, this, &ExportDialog::startExport);
  static_cast<QHBoxLayout*>(line->layout())->addStretch(1);
  line->layout()->addWidget(cancelButton_);
  line->layout()->addWidget(exportButton_);
  return line;
}

void ExportDialog::browseForFolder() {
  const QString chosen =
      pickFolder_(this, QStringLiteral("Choose output folder"), config_.outputDirectory);
  if (chosen.isEmpty()) return;
  // setText does not emit textEdited, so the copy has to be updated here as well as the field.
  config_ = config_.copyWith({.outputDirectory = chosen});
  outputField_->setText(chosen);
}

// Called on a click, after the button group has already moved the check mark, so only the copy and
// the quality part are left to update.
void ExportDialog::chooseFormat(ExportFormat format) {
  config_ = config_.copyWith({.format = format});
  // Hidden, the slider keeps its value for when JPEG comes back.
  quality_->setVisible(format == ExportFormat::jpeg);
}

void ExportDialog::chooseSize(ExportSize size) {
  config_ = config_.copyWith({.size = size});
  // Hidden, the field keeps its value for when a long edge is chosen again.
  longEdgeField_->setVisible(size == ExportSize::longEdge);
}

// The settings must reach the holder before the run is started, because neither export call takes
// them as an argument. The scope is read once, so the list, the count and the kind of run agree
// with each other.
void ExportDialog::startExport() {
  ExportNotifier& exporter = container_.read(exportProvider);
  exporter.setConfig(
      config_.copyWith({.filenameTemplate = effectiveFilenameTemplate(filenameField_->text())}));
  const ExportScope chosen = scope();
  const QStringList sources = batchSources(chosen, container_.read(fileBrowserProvider).state());
  // batchSources gives an empty list for the current photo, which still counts as one file.
  // finishExport needs this number to work out how many were written.
  runSources_ = chosen == ExportScope::current ? 1 : int(sources.size());
  const QFuture<void> run =
      chosen == ExportScope::current ? exporter.exportSingle() : exporter.exportBatch(sources);
  whenFinished(run, this, [this](const QFuture<void>&) { finishExport(); });
}

// The order is part of the contract: exported first, then the window closes or stays open, then
// exportEnded. With four sources and one error line, exported reports 3 and the window stays open.
void ExportDialog::finishExport() {
  // Failures keep the window open with a line for each file that failed, so
  // the photographer sees what was not written and can change the folder
  // and try again; a clean run has nothing more to say.
  const ExportState& outcome = container_.read(exportProvider).state();
  const int written = exportedCount(runSources_, outcome.errorMessage);
  // Reports the folder of the last file written and not the output setting, which may be empty and
  // then names no folder.
  if (written > 0 && outcome.lastExportedPath)
    emit exported(written, QFileInfo(*outcome.lastExportedPath).absolutePath());
  if (!outcome.errorMessage) accept();
  emit exportEnded();
}

// Closes without the check in reject, as it is called only from finishExport once the run is over.
void ExportDialog::accept() {
  result_ = QDialog::Accepted;
  close();
}

void ExportDialog::reject() {
  // The Cancel and close buttons are disabled during a run, but dismissRequested from the overlay
  // also leads here, so the refusal has to be made in this method.
  if (container_.read(exportProvider).state().isExporting) return;
  result_ = QDialog::Rejected;
  close();
}

void ExportDialog::keyPressEvent(QKeyEvent* event) {
  // Enter anywhere in the form exports, as the default button of a dialog.
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  // During a run the button is disabled, so Enter falls through to the base class and cannot start
  // a second export. click() takes the same path as the mouse.
  if (enter && exportButton_->isEnabled()) {
    exportButton_->click();
    return;
  }
  ModalOverlay::keyPressEvent(event);
}

// Runs on each change of the export holder and derives the whole look from its state, so it can be
// repeated at no harm and does not depend on which step came before.
void ExportDialog::refreshFromExport() {
  const ExportState& state = container_.read(exportProvider).state();
  const bool busy = state.isExporting;
  for (QWidget* control : form_) control->setEnabled(!busy);
  scopeSelector_->setBusy(busy);
  closeButton_->setEnabled(!busy);
  cancelButton_->setEnabled(!busy);
  exportButton_->setEnabled(!busy);
  exportButton_->setText(busy ? QStringLiteral("Exporting…") : QStringLiteral("Export"));
  progress_->setVisible(busy);
  {
    const QSignalBlocker quiet(progressBar_);
    // Progress runs from 0 to 1 and the bar from 0 to 1000, so 0.42 sets 420.
    progressBar_->setValue(int(std::lround(state.progress * kProgressSteps)));
  }
  progressLabel_->setText(exportProgressText(state.progress));
  showError(state.errorMessage);
}

// With no message the box is hidden but keeps its old text. The same message arriving again
// returns early, so a progress update does not reset the scroll position or a selection the user
// is about to copy.
void ExportDialog::showError(const std::optional<QString>& message) {
  errorBox_->setVisible(message.has_value());
  if (!message || errorBox_->toPlainText() == *message) return;
  errorBox_->setPlainText(*message);
  // As tall as its lines, up to a few; longer lists scroll.
  const int frame = 2 * errorBox_->frameWidth();
  // The document needs its wrap width before its height means anything. The frame takes its width
  // from both sides, so a frame of 1 leaves 420 - 2 = 418 pixels for the text.
  errorBox_->document()->setTextWidth(kContentWidth - frame);
  const int lineHeight = errorBox_->fontMetrics().lineSpacing();
  // With a line spacing of 16 and a document margin of 4 the cap is 6 * 16 + 8 = 104. Three lines
  // need 56 and get a box of 56 plus the frame; ten lines need 168 and are held at 104 plus the
  // frame.
  const int tallest =
      kErrorLinesShown * lineHeight + int(2 * errorBox_->document()->documentMargin());
  errorBox_->setFixedHeight(
      std::min(int(std::ceil(errorBox_->document()->size().height())), tallest) + frame);
}

// Runs when the folder or the selection changes, so the counts stay right while the window is
// open. startExport reads the folder afresh and does not use these numbers.
void ExportDialog::refreshScopeCounts() {
  const FileBrowserState& folder = container_.read(fileBrowserProvider).state();
  scopeSelector_->setCounts(folder.multiSelected.size(), folder.files.size());
}

}  // namespace brumelin::app
