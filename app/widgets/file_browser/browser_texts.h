#pragma once
// What the browser column says and whom its actions reach, apart from any
// widget: names cut from paths, counts and tooltips.

#include <QString>
#include <QStringList>
#include <optional>

#include "models/image_metadata.h"

namespace brumelin::app {

// The last path segment, "\" counting as "/".
QString fileNameOf(const QString& path);
// The last non-empty segment, "\" counting as "/"; the whole path when there is none.
QString folderNameOf(const QString& path);

// "<n> files", or "<n> of <m> files" while the rating filter hides some of
// the folder's `folderCount`; "<n> selected" over both.
QString footerText(int fileCount, int multiSelectedCount, int folderCount = -1);
QString deleteButtonToolTip(int multiSelectedCount);
// After a deletion: how many went, and what became of those that did not.
QString deletionReport(int deleted, const QStringList& stillThere, int alreadyGone);
// The report once `deleted` of `targets` went: a target still on disk could
// not be deleted, the rest were gone already.
struct DeletionOutcome {
  QString report;
  bool someRemain = false;
};
DeletionOutcome deletionOutcome(const QStringList& targets, int deleted);

// While a duplicate search runs: "Finding duplicates: 3 of 7 photos".
QString duplicateProgressText(int hashed, int total);

// "ISO 200  ·  f/5.6  ·  1/250", whatever the summary has.
QString exifSummaryText(const FileExifSummary& summary);
QString tileToolTip(const QString& path, const std::optional<FileExifSummary>& summary);
QString duplicateRowToolTip(const QString& shownPath, int groupSize);
QString ratingStripToolTip(int targetCount);

// A click on the highest lit dot takes one step back; any other sets its value.
int ratingForDotClick(int dot, int currentRating);

}  // namespace brumelin::app
