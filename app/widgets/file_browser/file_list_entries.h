#pragma once
// The rows of the browser list: every listed photo in display order, each
// group of near-duplicates folded into one row at its first listed member.

#include <QList>
#include <QString>
#include <QStringList>

namespace brumelin::app {

struct FileBrowserState;

struct FileListEntry {
  QString path;           // the photo shown
  int index = -1;         // of `path` in the folder list
  QStringList group;      // a duplicate row's members; empty for a single tile
  QString badge;          // a duplicate row's "<n>" or "<position>/<n>"
  bool sharpest = false;  // a duplicate row shows the sharpest of its group
  bool selected = false;
  bool multiSelected = false;

  bool isDuplicateRow() const { return !group.isEmpty(); }
  bool operator==(const FileListEntry&) const = default;
};

QList<FileListEntry> fileListEntries(const FileBrowserState& state);

// How a click on a tile acts: Ctrl wins over Shift.
enum class TileClick { select, toggleMultiSelect, rangeSelect };
TileClick tileClickFor(Qt::KeyboardModifiers modifiers);

}  // namespace brumelin::app
