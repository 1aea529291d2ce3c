/*
 * Keeps tiles and action buttons in step with the file browser's state. A browser change runs
 * refresh(), which resolves the state into contents_, compares it with the previous contents and
 * rebuilds tiles or buttons only where they differ. Newly decoded pictures and moves of the
 * visible region take the shorter way through refreshTiles(), which updates the existing tiles.
 * The button handlers work from contents_ and the browser's current file, and report their results
 * through signals.
 */
#include "widgets/file_browser/selection_strip.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include "providers/edit_provider.h"
#include "providers/file_browser_provider.h"
#include "providers/image_provider.h"
#include "utils/when_finished.h"
#include "widgets/dialogs/delete_confirmation.h"
#include "widgets/file_browser/browser_style.h"
#include "widgets/file_browser/browser_texts.h"
#include "widgets/file_browser/keep_this_dialog.h"
#include "widgets/file_browser/strip_action.h"
#include "widgets/file_browser/strip_path_label.h"
#include "widgets/file_browser/strip_tile.h"
#include "widgets/theme/icons.h"
#include "widgets/theme/theme.h"

namespace brumelin::app {
namespace {

constexpr int kTopLineHeight = 22;
constexpr int kIconSize = 16;
const QColor kKeepGreen{0x66, 0xBB, 0x6A};
const QColor kUngroupAmber{0xCC, 0xAA, 0x44};
const QColor kDeleteRed{0xCC, 0x44, 0x44};
const QColor kClearGrey{0x9E, 0x9E, 0x9E};

// Narrows the folder's cache to the given paths; a path without an entry is left out, so the
// result can be smaller than the list.
QHash<QString, QByteArray> entriesOf(const QHash<QString, QByteArray>& cache,
                                     const QStringList& paths) {
  QHash<QString, QByteArray> entries;
  for (const QString& path : paths)
    if (const auto found = cache.constFind(path); found != cache.cend())
      entries.insert(path, *found);
  return entries;
}

}  // namespace

SelectionStrip::SelectionStrip(ProviderContainer& container, QWidget* parent)
    : QWidget(parent),
      browser_(container.read(fileBrowserProvider)),
      edit_(container.read(editProvider)),
      region_(container.read(visibleRegionProvider)),
      icon_(new QLabel),
      label_(new QLabel),
      path_(new StripPathLabel),
      actionRow_(new QHBoxLayout),
      tileRow_(new QHBoxLayout),
      tileScroll_(new QScrollArea) {
  setObjectName(QStringLiteral("selectionStrip"));
  setFixedHeight(kHeight);
  setAutoFillBackground(true);
  QPalette ground = palette();
  ground.setColor(QPalette::Window, browser_style::kPanelFill);
  setPalette(ground);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(8, 6, 8, 6);
  column->setSpacing(6);
  auto* topLine = new QHBoxLayout;
  buildTopLine(topLine);
  column->addLayout(topLine);

  auto* row = new QWidget;
  row->setLayout(tileRow_);
  tileRow_->setContentsMargins(0, 0, 0, 0);
  tileRow_->setSpacing(6);
  // This stretch has to stay the last item: it packs the tiles to the left, and rebuildTiles()
  // counts on it when it picks the insert position.
  tileRow_->addStretch();
  tileScroll_->setWidget(row);
  // Lets the row widen to the viewport, so that the stretch has spare room to take; a longer row
  // scrolls sideways.
  tileScroll_->setWidgetResizable(true);
  tileScroll_->setFrameShape(QFrame::NoFrame);
  tileScroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  column->addWidget(tileScroll_, 1);

  connect(path_, &StripPathLabel::copied, this, [this](const QString& path) {
    emit messagePosted(QStringLiteral("Copied: ") + fileNameOf(path), StatusStyle::plain);
  });
  connect(&browser_, &StateHolder::changed, this, &SelectionStrip::refresh);
  connect(&region_, &StateHolder::changed, this, &SelectionStrip::refreshTiles);
  connect(&pictures_, &ThumbnailPictures::decoded, this, &SelectionStrip::refreshTiles);
  // The browser may already hold a selection, and without one this call hides the strip.
  refresh();
}

void SelectionStrip::buildTopLine(QHBoxLayout* line) {
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(6);
  icon_->setFixedSize(kIconSize, kTopLineHeight);
  QFont bold = label_->font();
  bold.setPixelSize(12);
  bold.setWeight(QFont::DemiBold);
  label_->setFont(bold);
  label_->setFixedHeight(kTopLineHeight);
  path_->setFixedHeight(kTopLineHeight);
  actionRow_->setSpacing(6);
  line->addWidget(icon_);
  line->addWidget(label_);
  line->addSpacing(6);
  // The path yields its width first, cut at its start.
  line->addWidget(path_, 1);
  line->addLayout(actionRow_);
}

// Finds a button by its exact label, or gives null when the present kind of contents doesn't offer
// it. The pointer is good only until the next rebuildActions().
StripAction* SelectionStrip::action(const QString& label) const {
  for (StripAction* candidate : actions_)
    if (candidate->label() == label) return candidate;
  return nullptr;
}

void SelectionStrip::refresh() {
  const FileBrowserState& state = browser_.state();
  StripContents contents = resolveStrip(state);
  // Both comparisons must come before contents_ is overwritten below. The lists are compared in
  // order, so a mere re-sorting also rebuilds the tiles.
  const bool photosChanged = contents.photos != contents_.photos;
  // The buttons depend on the kind and the count alone, since their tooltips quote the count.
  // Swapping one photo in a selection of 3 rebuilds the tiles and keeps the buttons.
  const bool actionsChanged =
      contents.kind != contents_.kind || contents.photos.size() != contents_.photos.size();
  contents_ = std::move(contents);
  setVisible(!contents_.photos.isEmpty());
  label_->setText(contents_.label);
  path_->setPath(state.selectedFilePath().value_or(QString()));
  if (photosChanged) rebuildTiles();
  // Runs on every thumbnail that arrives: the glyph is drawn only when the kind changes.
  if (actionsChanged) {
    rebuildActions();
    const QString iconName =
        contents_.kind == StripKind::group ? QStringLiteral("layers") : QStringLiteral("checklist");
    icon_->setPixmap(iconOf(iconName, kIconSize, theme::accent).pixmap(kIconSize, kIconSize));
  }
  // Only the shown photos are handed over, not the whole folder's cache; finished pictures arrive
  // later through the decoded signal.
  pictures_.decodeMissing(entriesOf(state.thumbnailCache, contents_.photos));
  // Needed even when no tile was rebuilt, because the current photo can change within the same
  // set; new tiles get their first state here too.
  refreshTiles();
}

void SelectionStrip::rebuildTiles() {
  qDeleteAll(tiles_);
  tiles_.clear();
  for (const QString& path : contents_.photos) {
    auto* tile = new StripTile(path);
    connect(tile, &StripTile::clicked, this, [this, path] {
      // The index is looked up at the click, as sorting or deleting may have moved the photo since
      // the tile was made. A photo no longer listed gives -1 and the click does nothing.
      const qsizetype index = browser_.state().files.indexOf(path);
      if (index >= 0) browser_.focusFile(int(index));
    });
    tileRow_->insertWidget(tileRow_->count() - 1, tile);  // before the closing stretch
    tiles_.append(tile);
  }
}

void SelectionStrip::refreshTiles() {
  // Without a selected file this is empty and equals no path, so no tile is marked as current.
  const std::optional<QString> current = browser_.state().selectedFilePath();
  for (StripTile* tile : tiles_) {
    tile->setCurrent(tile->path() == current);
    tile->setSharpest(tile->path() == contents_.sharpest);
    tile->setPicture(pictures_.pictureOf(tile->path()));
    tile->setVisibleRegion(region_.state());
  }
}

// Ties a new button to one of this class's handlers; the bool that clicked() carries is dropped,
// since the handlers take no arguments.
void SelectionStrip::addAction(const QString& icon, const QString& label, const QString& toolTip,
                               const QColor& colour, void (SelectionStrip::*act)()) {
  auto* button = new StripAction(icon, label, toolTip, colour);
  connect(button, &QAbstractButton::clicked, this, act);
  actionRow_->addWidget(button);
  actions_.append(button);
}

void SelectionStrip::rebuildActions() {
  qDeleteAll(actions_);
  actions_.clear();
  const int n = int(contents_.photos.size());
  // A lone current photo also resolves to this kind, so it gets these same buttons with a count of
  // 1. Kind none adds no buttons.
  if (contents_.kind == StripKind::selection) {
    addAction(QStringLiteral("auto_fix_high"), QStringLiteral("Apply edits"),
              QStringLiteral("Apply current adjustments to all %1 selected").arg(n), theme::accent,
              &SelectionStrip::applyEdits);
    addAction(QStringLiteral("file_download"), QStringLiteral("Export"),
              QStringLiteral("Export %1 selected photos…").arg(n), theme::accent,
              &SelectionStrip::exportSelection);
    addAction(QStringLiteral("close"), QStringLiteral("Clear"), QStringLiteral("Clear selection"),
              kClearGrey, &SelectionStrip::clearSelection);
  } else if (contents_.kind == StripKind::group) {
    addAction(QStringLiteral("check_circle"), QStringLiteral("Keep this"), keepThisToolTip(n),
              kKeepGreen, &SelectionStrip::keepThis);
    addAction(QStringLiteral("call_split"), QStringLiteral("Ungroup"),
              QStringLiteral("Ungroup — treat as separate photos"), kUngroupAmber,
              &SelectionStrip::ungroup);
    addAction(QStringLiteral("delete"), QStringLiteral("Delete"),
              QStringLiteral("Delete current photo"), kDeleteRed, &SelectionStrip::deleteCurrent);
  }
}

void SelectionStrip::applyEdits() {
  // A copy, so that the signal below names the photos the edits were applied to even if contents_
  // is replaced in the meantime.
  const QStringList shown = contents_.photos;
  // The message quotes this returned count, while editsApplied carries the full list.
  const int changed = edit_.applyCurrentToFiles(shown);
  emit editsApplied(shown);
  emit messagePosted(QStringLiteral("Applied current edits to %1 photos").arg(changed),
                     StatusStyle::success);
}

void SelectionStrip::exportSelection() { emit exportRequested(); }

void SelectionStrip::clearSelection() { browser_.clearMultiSelect(); }

// Hands over the group as it was found; contents_.photos can lack members that were deleted or are
// filtered out.
void SelectionStrip::ungroup() { browser_.removeGroup(contents_.group); }

void SelectionStrip::keepThis() {
  const std::optional<QString> current = browser_.state().selectedFilePath();
  const QStringList group = contents_.group;
  // This method is public, so it checks the contents itself. Were the current photo not among
  // those shown, removing it from the list would change nothing and every member would be up for
  // deletion.
  if (contents_.kind != StripKind::group || !current || !contents_.photos.contains(*current))
    return;
  // Taken from the photos shown, so a member hidden by the rating filter isn't deleted. With A, B
  // and C shown and B current, the others are A and C.
  const QStringList others = othersThanKept(contents_.photos, *current);
  if (others.isEmpty()) return;
  auto* dialog = new KeepThisDialog(*current, others, this);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  // open() returns at once and the browser may move on while the dialog is up. The copies captured
  // here keep the deletion to the files that the dialog listed.
  connect(dialog, &QDialog::accepted, this, [this, group, others] {
    browser_.removeGroup(group);
    deleteAndReportFailures(others);
  });
  dialog->open();
}

void SelectionStrip::deleteCurrent() {
  const std::optional<QString> current = browser_.state().selectedFilePath();
  if (!current) return;
  // Fixes the photo when the question is asked, so the answer applies to it whatever is current by
  // then.
  const QString path = *current;
  DeleteConfirmation::ask(this, QStringLiteral("Delete photo?"), {path},
                          [this, path] { deleteAndReportFailures({path}); });
}

// A success goes unannounced, the tiles say it; a file that stayed does not.
void SelectionStrip::deleteAndReportFailures(const QStringList& paths) {
  whenFinished(browser_.deleteFiles(paths), this, [this, paths](const QFuture<int>& done) {
    // A future can finish without a result, for instance when cancelled; that counts as 0 and
    // result() isn't called.
    const DeletionOutcome outcome =
        deletionOutcome(paths, done.resultCount() > 0 ? done.result() : 0);
    if (outcome.someRemain) emit messagePosted(outcome.report, StatusStyle::failure);
  });
}

}  // namespace brumelin::app
