/*
 * Turns paths, counts and photo data into the browser's wording, without any widget or stored
 * state. Only `deletionOutcome` looks at the disk, so it has to run after the deletion it reports
 * on. `plural` and `fileNameOf` are the building blocks the longer texts share.
 */
#include "widgets/file_browser/browser_texts.h"

#include <QFileInfo>

#include "providers/file_browser_provider.h"

namespace brumelin::app {
namespace {

QString plural(int n, const QString& word) {
  // Only 1 takes the bare word, so 0 gives "0 files"; the added "s" suits regular nouns alone.
  return QStringLiteral("%1 %2").arg(n).arg(n == 1 ? word : word + 's');
}

}  // namespace

QString fileNameOf(const QString& path) {
  const QString slashed = QString(path).replace('\\', '/');
  // With no slash the index is -1, so the cut starts at 0 and keeps the whole name.
  return slashed.mid(slashed.lastIndexOf('/') + 1);
}

QString folderNameOf(const QString& path) {
  const QStringList segments = QString(path).replace('\\', '/').split('/', Qt::SkipEmptyParts);
  return segments.isEmpty() ? path : segments.last();
}

QString footerText(int fileCount, int multiSelectedCount, int folderCount) {
  if (multiSelectedCount > 1) return QStringLiteral("%1 selected").arg(multiSelectedCount);
  // A negative `folderCount` means that no total was given. The noun follows the folder's total: 0
  // listed out of 1 reads "0 of 1 file".
  if (folderCount >= 0 && folderCount != fileCount)
    return QStringLiteral("%1 of %2").arg(fileCount).arg(plural(folderCount, "file"));
  return plural(fileCount, "file");
}

QString deleteButtonToolTip(int multiSelectedCount) {
  return multiSelectedCount > 1 ? QStringLiteral("Delete %1 files").arg(multiSelectedCount)
                                : QStringLiteral("Delete file");
}

QString deletionReport(int deleted, const QStringList& stillThere, int alreadyGone) {
  QString report = "Deleted " + plural(deleted, "file");
  if (stillThere.size() == 1) report += " — could not delete " + fileNameOf(stillThere.first());
  if (stillThere.size() > 1)
    report += " — could not delete " + plural(int(stillThere.size()), "file");
  if (alreadyGone > 0)
    report += QStringLiteral(" — %1 already gone").arg(plural(alreadyGone, "file"));
  return report;
}

DeletionOutcome deletionOutcome(const QStringList& targets, int deleted) {
  QStringList stillThere;
  for (const QString& target : targets)
    if (QFileInfo::exists(target)) stillThere.append(target);
  // What was neither deleted nor is still there had gone before: 5 targets, 2 deleted and 1 left
  // make 2. A remainder of 0 or less adds nothing to the report.
  const int alreadyGone = int(targets.size()) - deleted - int(stillThere.size());
  return {deletionReport(deleted, stillThere, alreadyGone), !stillThere.isEmpty()};
}

QString duplicateProgressText(int hashed, int total) {
  return QStringLiteral("Finding duplicates: %1 of %2").arg(hashed).arg(plural(total, "photo"));
}

QString exifSummaryText(const FileExifSummary& summary) {
  QStringList parts;
  if (summary.iso) parts << QStringLiteral("ISO %1").arg(*summary.iso);
  if (summary.aperture) parts << *summary.aperture;
  if (summary.shutter) parts << *summary.shutter;
  return parts.join(QStringLiteral("  ·  "));
}

QString tileToolTip(const QString& path, const std::optional<FileExifSummary>& summary) {
  const QString exif = summary ? exifSummaryText(*summary) : QString();
  return exif.isEmpty() ? fileNameOf(path) : fileNameOf(path) + '\n' + exif;
}

QString duplicateRowToolTip(const QString& shownPath, int groupSize) {
  return QStringLiteral("%1  ·  %2 duplicates").arg(fileNameOf(shownPath)).arg(groupSize);
}

QString ratingStripToolTip(int targetCount) {
  if (targetCount > 1)
    return QStringLiteral("Click to rate %1 selected photos (or use 1-9, Shift+1, 0)")
        .arg(targetCount);
  return QStringLiteral("Click to rate (or use 1-9, Shift+1, 0)");
}

int ratingForDotClick(int dot, int currentRating) {
  // With rating 3, dot 3 gives 2 and dot 5 gives 5; dot 1 on rating 1 clears it to 0. The test for
  // `dot > 0` keeps 0 from becoming -1.
  return dot > 0 && dot == currentRating ? dot - 1 : dot;
}

}  // namespace brumelin::app
