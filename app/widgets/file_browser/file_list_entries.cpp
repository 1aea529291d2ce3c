/*
 * Derives the rows from the browser's state and keeps nothing between calls. The first member of
 * each group stands for the whole: later members are collected beforehand and skipped, and the
 * group's row takes the first one's place. With files a, b, c, d and a group of b and d, the rows
 * are a, then b with d, then c.
 */
#include "widgets/file_browser/file_list_entries.h"

#include <QSet>

#include "providers/file_browser_provider.h"

namespace brumelin::app {
namespace {

QSet<QString> hiddenMembers(const QList<QStringList>& groups) {
  QSet<QString> hidden;
  // Members are taken from index 1 on, as the first must stay visible to open the row.
  for (const QStringList& group : groups)
    for (qsizetype i = 1; i < group.size(); ++i) hidden.insert(group[i]);
  return hidden;
}

// The last group opened by the path, as later groups win.
QStringList groupOpenedBy(const QString& path, const QList<QStringList>& groups) {
  for (qsizetype i = groups.size() - 1; i >= 0; --i)
    if (!groups[i].isEmpty() && groups[i].first() == path) return groups[i];
  return {};
}

// Outside the selection the row shows the sharpest member, so that a click
// on it puts "Keep this" on that one.
FileListEntry duplicateRow(const QStringList& group, const FileBrowserState& state) {
  const std::optional<QString> selected = state.selectedFilePath();
  // -1 when nothing is selected or the selection lies outside the group. In a group of 4 with the
  // third member selected, position is 2 and the badge reads "3/4"; otherwise it reads "4".
  const qsizetype position = selected ? group.indexOf(*selected) : -1;
  const std::optional<QString> sharpest = state.sharpestOf(group);
  // first() is evaluated even when a sharpest member is known, so the group must not be empty; the
  // caller passes groups of two or more.
  const QString shown = position >= 0 ? group[position] : sharpest.value_or(group.first());
  return {.path = shown,
          .index = int(state.files.indexOf(shown)),
          .group = group,
          .badge = position >= 0 ? QStringLiteral("%1/%2").arg(position + 1).arg(group.size())
                                 : QString::number(group.size()),
          .sharpest = shown == sharpest,
          .selected = position >= 0,
          .multiSelected = false};
}

}  // namespace

QList<FileListEntry> fileListEntries(const FileBrowserState& state) {
  const QList<QStringList> groups = state.listedDuplicateGroups();
  const QSet<QString> hidden = hiddenMembers(groups);
  QList<FileListEntry> entries;
  for (qsizetype index = 0; index < state.files.size(); ++index) {
    const QString& path = state.files[index];
    if (hidden.contains(path)) continue;
    const QStringList group = groupOpenedBy(path, groups);
    // A path that opens no group yields an empty list, and a group of one has nothing to fold;
    // both become plain tiles.
    if (group.size() >= 2) {
      entries.append(duplicateRow(group, state));
      continue;
    }
    entries.append({.path = path,
                    .index = int(index),
                    .group = {},
                    .badge = {},
                    .sharpest = false,
                    .selected = index == state.selectedIndex,
                    .multiSelected = state.multiSelected.contains(path)});
  }
  return entries;
}

TileClick tileClickFor(Qt::KeyboardModifiers modifiers) {
  if (modifiers & Qt::ControlModifier) return TileClick::toggleMultiSelect;
  if (modifiers & Qt::ShiftModifier) return TileClick::rangeSelect;
  return TileClick::select;
}

}  // namespace brumelin::app
