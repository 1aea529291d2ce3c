/*
 * Mirrors the browser's files and focused photo in a plain list widget, and passes a change of the
 * current row back to the browser. State flows in through showState and out through
 * currentRowChanged, so the signals are blocked while the list is being filled.
 */
#include "widgets/file_browser/folder_file_list.h"

#include <QFileInfo>
#include <QSignalBlocker>

#include "providers/file_browser_provider.h"

namespace brumelin::app {

FolderFileList::FolderFileList(ProviderContainer& container, QWidget* parent)
    : QListWidget(parent), browser_(container.read(fileBrowserProvider)) {
  setObjectName(QStringLiteral("fileBrowserSlot"));
  setFrameShape(QFrame::NoFrame);
  // Long names are cut in the middle, where camera numbering is least telling.
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setTextElideMode(Qt::ElideMiddle);
  setStyleSheet(QStringLiteral("QListWidget::item { padding: 3px 6px; }"));
  setFocusPolicy(Qt::ClickFocus);
  connect(&browser_, &StateHolder::changed, this, &FolderFileList::showState);
  connect(this, &QListWidget::currentRowChanged, this, [this](int row) { browser_.selectFile(row); });
  showState();
}

void FolderFileList::showState() {
  const FileBrowserState& state = browser_.state();
  // Without this, clear() and setCurrentRow() would emit currentRowChanged and call selectFile
  // from inside a state update.
  const QSignalBlocker quiet(this);
  // Items are rebuilt only when the file list differs; a mere change of focus just moves the
  // current row.
  if (state.files != shownFiles_) {
    shownFiles_ = state.files;
    clear();
    for (const QString& path : state.files) {
      auto* item = new QListWidgetItem(QFileInfo(path).fileName(), this);
      item->setToolTip(path);
    }
  }
  setCurrentRow(state.selectedIndex);
}

}  // namespace brumelin::app
