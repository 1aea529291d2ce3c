#include "widgets/file_browser/strip_contents.h"

#include <QSet>

#include "providers/file_browser_provider.h"

namespace brumelin::app {
namespace {

// Runs on every change of the folder state (each thumbnail that arrives), so
// a large selection in a large folder must not cost files × selected.
QStringList inFolderOrder(const QStringList& files, const QStringList& chosen) {
  const QSet<QString> wanted(chosen.cbegin(), chosen.cend());
  QStringList ordered;
  for (const QString& file : files)
    if (wanted.contains(file)) ordered.append(file);
  return ordered;
}

}  // namespace

StripContents resolveStrip(const FileBrowserState& state) {
  if (state.hasMultiSelection()) {
    const QStringList photos = inFolderOrder(state.files, state.multiSelected);
    return {StripKind::selection, photos, QStringLiteral("%1 selected").arg(photos.size()), {}, {}};
  }
  const std::optional<QString> selected = state.selectedFilePath();
  if (!selected) return {};
  // Members deleted since the search, or that the rating filter hides, are not
  // shown; a group left with one photo is none.
  for (const QStringList& group : state.duplicateGroups) {
    if (!group.contains(*selected)) continue;
    const QStringList members = state.listedMembersOf(group);
    if (members.size() < 2) continue;
    return {StripKind::group, members, QStringLiteral("Duplicate group (%1)").arg(members.size()),
            group, state.sharpestOf(members).value_or(QString())};
  }
  return {StripKind::selection, {*selected}, QStringLiteral("Current photo"), {}, {}};
}

QString keepThisToolTip(int groupSize) {
  return QStringLiteral("Keep this, delete the other %1").arg(groupSize - 1);
}

QString keepThisQuestion(int othersCount, bool toTrash) {
  return QStringLiteral("The following %1 file%2 will be %3:")
      .arg(othersCount)
      .arg(othersCount == 1 ? QString() : QStringLiteral("s"))
      .arg(toTrash ? QStringLiteral("moved to the trash")
                   : QStringLiteral("permanently deleted (this volume has no trash)"));
}

QStringList othersThanKept(const QStringList& group, const QString& kept) {
  QStringList others = group;
  others.removeAll(kept);
  return others;
}

}  // namespace brumelin::app
