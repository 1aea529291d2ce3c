/*
 * Turns the browser's state into widgets, and clicks back into calls on the browser. A change of
 * state runs onBrowserChanged, which has missing thumbnails decoded and calls showState; that
 * refreshes the bars, the footer and the rows, and builds new row widgets only when the row keys
 * differ. rows_, rowKeys_ and entries_ run in step, one item per row, and showRows brings them up
 * to date together. Scrolling and resizing tell the filler which thumbnails to make first and at
 * what size.
 */
#include "widgets/file_browser/file_browser_panel.h"

#include <QDebug>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "providers/file_browser_provider.h"
#include "providers/image_provider.h"
#include "providers/processor_provider.h"
#include "providers/rating_provider.h"
#include "providers/selection_targets.h"
#include "services/thumbnail_filler.h"
#include "utils/when_finished.h"
#include "widgets/dialogs/delete_confirmation.h"
#include "widgets/file_browser/browser_footer.h"
#include "widgets/file_browser/browser_header.h"
#include "widgets/file_browser/browser_style.h"
#include "widgets/file_browser/browser_texts.h"
#include "widgets/file_browser/duplicate_group_row.h"
#include "widgets/file_browser/empty_browser_view.h"
#include "widgets/file_browser/thumbnail_pictures.h"
#include "widgets/file_browser/thumbnail_tile.h"
#include "widgets/file_browser/visible_rows.h"

namespace brumelin::app {
namespace {

using namespace browser_style;

constexpr int kFailedDeletionMessageMs = 3000;
constexpr int kRowSpacing = 2;
constexpr int kListMargin = 2;

// Rows stay when the list keeps its shape: the same photos, the same groups.
QString rowKey(const FileListEntry& entry) {
  // The prefix keeps a folded row's key apart from a tile's, so a photo that comes to head a group
  // gets a new widget of the right kind; updateRow's cast relies on that. Selection, badge and the
  // member shown are left out of the key, so a change in them updates the row in place.
  return entry.isDuplicateRow() ? "group:" + entry.group.join('\n') : entry.path;
}

// A thin accent line; without a range it runs back and forth.
QProgressBar* makeThinBar() {
  auto* bar = new QProgressBar;
  bar->setRange(0, 0);
  bar->setTextVisible(false);
  bar->setFixedHeight(2);
  bar->setStyleSheet(QStringLiteral("QProgressBar { border: none; background: transparent; }"
                                    "QProgressBar::chunk { background: %1; }")
                         .arg(kAccent.name()));
  return bar;
}

QLabel* folderNameLabel() {
  auto* label = new QLabel;
  QFont font = label->font();
  font.setPixelSize(11);
  label->setFont(font);
  QPalette colours = label->palette();
  colours.setColor(QPalette::WindowText, kTitle);
  label->setPalette(colours);
  label->setContentsMargins(10, 4, 6, 4);
  // Without an explicit minimum the label would insist on the full width of its text and keep the
  // column from being narrowed.
  label->setMinimumWidth(1);
  return label;
}

}  // namespace

// filler_ is built from browser_, so browser_ has to stay declared before it in the class: members
// are initialised in the order of declaration, not of this list.
FileBrowserPanel::FileBrowserPanel(ProviderContainer& container, QWidget* parent)
    : QWidget(parent),
      browser_(container.read(fileBrowserProvider)),
      ratings_(container.read(ratingProvider)),
      image_(container.read(imageProvider)),
      filler_(new ThumbnailFiller(browser_, container.read(processorProvider), this)),
      pictures_(new ThumbnailPictures(this)),
      header_(new BrowserHeader),
      folderName_(folderNameLabel()),
      scanning_(makeThinBar()),
      duplicates_(makeThinBar()),
      body_(new QStackedWidget),
      scroll_(new QScrollArea),
      rowsLayout_(new QVBoxLayout),
      empty_(new EmptyBrowserView),
      footer_(new BrowserFooter) {
  setAutoFillBackground(true);
  QPalette colours = palette();
  colours.setColor(QPalette::Window, kPanelFill);
  setPalette(colours);

  auto* rows = new QWidget;
  rows->setLayout(rowsLayout_);
  rowsLayout_->setContentsMargins(0, kListMargin, 0, kListMargin);
  rowsLayout_->setSpacing(kRowSpacing);
  // This stretch stays the last item of the layout. rebuildRows inserts the rows before it, so a
  // short list sits at the top instead of spreading over the height.
  rowsLayout_->addStretch();
  scroll_->setWidget(rows);
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  body_->addWidget(scroll_);
  body_->addWidget(empty_);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  for (QWidget* part : std::initializer_list<QWidget*>{header_, folderName_, scanning_, duplicates_,
                                                       body_, footer_})
    column->addWidget(part);
  column->setStretchFactor(body_, 1);

  connect(header_, &BrowserHeader::openFolderRequested, this, &FileBrowserPanel::openFolder);
  connect(empty_, &EmptyBrowserView::openFolderRequested, this, &FileBrowserPanel::openFolder);
  connect(footer_, &BrowserFooter::deleteRequested, this, &FileBrowserPanel::confirmDelete);
  connect(&browser_, &StateHolder::changed, this, &FileBrowserPanel::onBrowserChanged);
  connect(&ratings_, &StateHolder::changed, this, &FileBrowserPanel::showState);
  connect(&image_, &StateHolder::changed, this, &FileBrowserPanel::rememberExifOfOpenPhoto);
  connect(pictures_, &ThumbnailPictures::decoded, this, &FileBrowserPanel::showPictureOf);
  connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this,
          &FileBrowserPanel::announceRowsOnScreen);
  // The signals tell only of later changes; the state the browser already holds is shown by this
  // call.
  onBrowserChanged();
}

void FileBrowserPanel::openFolder() {
  qDebug().noquote() << ">>> _openFolder called, about to show picker";
  // The picker runs an event loop of its own, in which the panel may be destroyed. The guarded
  // pointer is null then, and the check before openDirectory keeps browser_ from being reached
  // through a dead panel.
  const QPointer<FileBrowserPanel> alive(this);
  QString chosen;
  try {
    chosen = QFileDialog::getExistingDirectory(this, QStringLiteral("Open folder with photos"));
  } catch (const std::exception& error) {
    qDebug().noquote() << ">>> picker error: " + QString::fromUtf8(error.what());
    return;
  }
  qDebug().noquote() << ">>> picker returned: " +
                            (chosen.isEmpty() ? QStringLiteral("null") : chosen);
  // The thumbnail pass starts when the folder's list arrives.
  if (!chosen.isEmpty() && alive) browser_.openDirectory(chosen);
}

void FileBrowserPanel::onBrowserChanged() {
  const FileBrowserState& state = browser_.state();
  // Compared before lastFiles_ is overwritten. A change of selection or of a cache alone leaves
  // this false and starts no thumbnail pass.
  const bool filesChanged = state.files != lastFiles_;
  lastFiles_ = state.files;
  pictures_->decodeMissing(state.thumbnailCache);
  showState();
  if (filesChanged) {
    // The rows of the new list are in place: its tiles on screen go first.
    announceRowsOnScreen();
    // A pass already running picks up the new list by itself.
    if (!state.files.isEmpty()) filler_->start();
  }
  if (state.selectedIndex != lastSelectedIndex_) {
    lastSelectedIndex_ = state.selectedIndex;
    // Put off until control is back in the event loop, so that rows just inserted can be laid out
    // first; scrolling to them now would use positions they do not have yet. With the panel as
    // context, the call is dropped if the panel is gone by then.
    QTimer::singleShot(0, this, &FileBrowserPanel::keepSelectedRowInView);
  }
}

// Also called directly when ratings change, as those live in another holder. It reads everything
// afresh and can be repeated freely.
void FileBrowserPanel::showState() {
  const FileBrowserState& state = browser_.state();
  showFolderName();
  scanning_->setVisible(state.isScanning);
  showDuplicateProgress();
  const bool hasFiles = !state.files.isEmpty();
  body_->setCurrentWidget(hasFiles ? static_cast<QWidget*>(scroll_) : empty_);
  // folderFiles holds the folder's photos, files those that pass the filter. With 40 photos in the
  // folder and none listed, the text names the filter; with folderFiles empty, it depends on
  // whether a folder is open. The text is set even while the list covers this view, where it is
  // not seen.
  if (state.folderFiles.isEmpty())
    empty_->showFolderOpen(state.directoryPath.has_value());
  else
    empty_->showFilteredOut(ratingFilterLabel(state.ratingFilter));
  footer_->setVisible(hasFiles);
  footer_->showCounts(int(state.files.size()), int(state.multiSelected.size()),
                      state.selectedFilePath().has_value(), int(state.folderFiles.size()));
  showRows(fileListEntries(state));
}

void FileBrowserPanel::showFolderName() {
  const std::optional<QString>& folder = browser_.state().directoryPath;
  folderName_->setVisible(folder.has_value());
  if (!folder) return;
  // The width left between the margins: a label 200 wide has 200 - 10 - 6 = 184 for its text. The
  // name is cut to the present width, so resizeEvent has to call this again; the tooltip keeps the
  // whole path.
  const int room = folderName_->width() - folderName_->contentsMargins().left() -
                   folderName_->contentsMargins().right();
  folderName_->setText(
      folderName_->fontMetrics().elidedText(folderNameOf(*folder), Qt::ElideRight, room));
  folderName_->setToolTip(*folder);
}

void FileBrowserPanel::showDuplicateProgress() {
  const std::optional<DuplicateProgress>& progress = browser_.state().duplicateProgress;
  duplicates_->setVisible(progress.has_value());
  if (!progress) return;
  // A range of 0 to 0 would turn the bar into a busy indicator, so a total of 0 is treated as 1.
  duplicates_->setRange(0, std::max(progress->total, 1));
  duplicates_->setValue(progress->hashed);
  duplicates_->setToolTip(duplicateProgressText(progress->hashed, progress->total));
}

void FileBrowserPanel::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  showFolderName();
  // A taller column brings more rows on screen and a wider one calls for larger thumbnails, so the
  // filler has to be told again.
  announceRowsOnScreen();
}

// The tiles on screen are filled first, at the size that is sharp at the
// screen's scale.
void FileBrowserPanel::announceRowsOnScreen() {
  const QWidget* viewport = scroll_->viewport();
  filler_->setThumbnailSize(
      thumbnailSizeFor(QSize(viewport->width(), kRowHeight), devicePixelRatioF()));
  // The span is worked out from fixed sizes, without asking the row widgets, so the height,
  // spacing and margin given here must be those the layout uses. It indexes entries_, which
  // showRows must have stored beforehand.
  const RowSpan span = visibleRows(scroll_->verticalScrollBar()->value(), viewport->height(),
                                   int(entries_.size()), kRowHeight, kRowSpacing, kListMargin);
  QStringList onScreen;
  for (int i = span.first; i < span.first + span.count; ++i) onScreen.append(entries_[i].path);
  filler_->showFirst(onScreen);
}

void FileBrowserPanel::showRows(const QList<FileListEntry>& entries) {
  QStringList keys;
  for (const FileListEntry& entry : entries) keys.append(rowKey(entry));
  // Equal keys mean the same rows of the same kinds in the same order, so the existing widgets can
  // be matched to the new entries by index.
  if (keys != rowKeys_) {
    rowKeys_ = keys;
    rebuildRows(entries);
  }
  // Stored even when the widgets stay: a group may now show another member, and showPictureOf and
  // announceRowsOnScreen take the paths from here.
  entries_ = entries;
  for (qsizetype i = 0; i < entries.size(); ++i) updateRow(rows_[i], entries[i]);
}

// One thumbnail decoded: only its row changes.
void FileBrowserPanel::showPictureOf(const QString& path) {
  // A group row matches by the member it shows, so a picture decoded for a folded member changes
  // nothing here.
  for (qsizetype i = 0; i < entries_.size(); ++i)
    if (entries_[i].path == path) updateRow(rows_[i], entries_[i]);
}

void FileBrowserPanel::rebuildRows(const QList<FileListEntry>& entries) {
  // Later, not now: the row being clicked may be among them.
  for (QWidget* row : std::exchange(rows_, {})) {
    // The exchange has already emptied rows_, so the new rows are counted from 0. An old row lives
    // on until its deferred deletion, and must leave the layout and the screen now or it would
    // stand among the new ones.
    rowsLayout_->removeWidget(row);
    row->hide();
    row->deleteLater();
  }
  // Rows added to a shown list are each shown and laid out on their own,
  // which for a folder of a thousand photos kept the window still for a second.
  QWidget* content = rowsLayout_->parentWidget();
  content->hide();
  for (const FileListEntry& entry : entries) {
    QWidget* row = makeRow(entry);
    // The number of rows placed so far is the next free position, just before the closing stretch.
    rowsLayout_->insertWidget(int(rows_.size()), row);
    rows_.append(row);
  }
  content->show();
}

QWidget* FileBrowserPanel::makeRow(const FileListEntry& entry) {
  if (entry.isDuplicateRow()) {
    auto* row = new DuplicateGroupRow;
    // The path is asked of the row at the moment of the click, as the member shown can change
    // while the row stays. A tile's path is its key and cannot change under it, so the connection
    // below captures it.
    connect(row, &DuplicateGroupRow::clicked, this, [this, row] { selectPath(row->shownPath()); });
    return row;
  }
  auto* tile = new ThumbnailTile(entry.path);
  connect(tile, &ThumbnailTile::clicked, this,
          [this, path = entry.path](TileClick click) { onTileClicked(path, click); });
  return tile;
}

void FileBrowserPanel::updateRow(QWidget* row, const FileListEntry& entry) {
  if (auto* group = qobject_cast<DuplicateGroupRow*>(row)) {
    group->setGroup(entry.group, entry.path, entry.badge, entry.selected, entry.sharpest);
    // Group rows show the embedded thumbnail alone, so no edited version is looked up for them.
    group->setPicture(pictureOf(entry.path, false));
    return;
  }
  // makeRow creates just two kinds of row, so one that is not a group is a tile.
  auto* tile = static_cast<ThumbnailTile*>(row);
  tile->setMarks(entry.selected, entry.multiSelected);
  tile->setRating(ratings_.state().ratings.value(entry.path, 0));
  tile->setPicture(pictureOf(entry.path, true));
  const auto exif = browser_.state().exifCache.constFind(entry.path);
  const QString toolTip = tileToolTip(entry.path, exif == browser_.state().exifCache.cend()
                                                      ? std::nullopt
                                                      : std::optional<FileExifSummary>(*exif));
  // This runs for every row on each change of state; the comparison spares the tiles a needless
  // change event.
  if (toolTip != tile->toolTip()) tile->setToolTip(toolTip);
}

TilePicture FileBrowserPanel::pictureOf(const QString& path, bool withEdited) const {
  const FileBrowserState& state = browser_.state();
  // The cache entry is reported apart from the decoded picture: a path can have an entry while
  // there is no picture of it yet, and the tile is told which case it is.
  return {.edited = withEdited ? state.editedThumbnailCache.value(path) : QImage(),
          .embedded = pictures_->pictureOf(path),
          .hasCacheEntry = state.thumbnailCache.contains(path)};
}

void FileBrowserPanel::onTileClicked(const QString& path, TileClick click) {
  // The tile knows its path, while the browser's calls take a position in files, so the position
  // is looked up at the click.
  const int index = int(browser_.state().files.indexOf(path));
  switch (click) {
    case TileClick::toggleMultiSelect:
      return browser_.toggleMultiSelect(index);
    case TileClick::rangeSelect:
      return browser_.rangeSelect(index);
    case TileClick::select:
      return selectPath(path);
  }
}

void FileBrowserPanel::selectPath(const QString& path) {
  browser_.selectFile(int(browser_.state().files.indexOf(path)));
}

// The selected photo may be folded into a group, so a group row matches on any of its members, not
// just the one shown. The zero margins scroll no further than needed to bring the row into view.
void FileBrowserPanel::keepSelectedRowInView() {
  const std::optional<QString> selected = browser_.state().selectedFilePath();
  if (!selected) return;
  for (QWidget* row : rows_) {
    auto* tile = qobject_cast<ThumbnailTile*>(row);
    auto* group = qobject_cast<DuplicateGroupRow*>(row);
    if ((tile && tile->path() == *selected) || (group && group->group().contains(*selected)))
      return scroll_->ensureWidgetVisible(row, 0, 0);
  }
}

// The open photo's EXIF summary goes to the browser, for the tile's tooltip.
void FileBrowserPanel::rememberExifOfOpenPhoto() {
  const ImageState& state = image_.state();
  if (!state.filePath || !state.metadata) return;
  const auto cached = browser_.state().exifCache.constFind(*state.filePath);
  // The image holder also reports changes that leave the metadata alone; without this comparison
  // each of them would store the same summary again.
  if (cached != browser_.state().exifCache.cend() &&
      *cached == FileExifSummary::fromMetadata(*state.metadata))
    return;
  browser_.cacheExifFromMetadata(*state.filePath, *state.metadata);
}

void FileBrowserPanel::confirmDelete() {
  const QStringList targets = selectionTargets(browser_.state());
  if (targets.isEmpty()) return;
  // The targets are copied into the callback, so the photos deleted are those the question named,
  // even if the selection changes while it is open.
  DeleteConfirmation::ask(this, targets, [this, targets] { deleteTargets(targets); });
}

void FileBrowserPanel::deleteTargets(const QStringList& targets) {
  whenFinished(browser_.deleteFiles(targets), this, [this, targets](const QFuture<int>& done) {
    // A future that finished without a result counts as 0 photos deleted, since result() needs one
    // to return.
    const DeletionOutcome outcome =
        deletionOutcome(targets, done.resultCount() > 0 ? done.result() : 0);
    emit messagePosted(outcome.report, kDeletedMessage,
                       outcome.someRemain ? kFailedDeletionMessageMs : kDeletedMessageMs);
  });
}

// Collected from rows_ on each call, in display order. The pointers are good only until the next
// rebuildRows, which schedules the rows for deletion.
QList<ThumbnailTile*> FileBrowserPanel::tiles() const {
  QList<ThumbnailTile*> found;
  for (QWidget* row : rows_)
    if (auto* tile = qobject_cast<ThumbnailTile*>(row)) found.append(tile);
  return found;
}

QList<DuplicateGroupRow*> FileBrowserPanel::duplicateRows() const {
  QList<DuplicateGroupRow*> found;
  for (QWidget* row : rows_)
    if (auto* group = qobject_cast<DuplicateGroupRow*>(row)) found.append(group);
  return found;
}

}  // namespace brumelin::app
