#pragma once
// What the selection strip shows, from the folder state alone: the
// multi-selection, else the current photo's duplicate group, else the
// current photo; and the texts of its actions and questions.

#include <QString>
#include <QStringList>

namespace brumelin::app {

struct FileBrowserState;

enum class StripKind { none, selection, group };

struct StripContents {
  StripKind kind = StripKind::none;
  QStringList photos;
  QString label;
  QStringList group;  // the duplicate group as found, for ungrouping
  QString sharpest;   // of a group's photos, once all are scored

  bool operator==(const StripContents&) const = default;
};

StripContents resolveStrip(const FileBrowserState& state);

// "Keep this, delete the other 2"
QString keepThisToolTip(int groupSize);
// "The following 2 files will be moved to the trash:", or where the volume
// has no trash (`toTrash` false) "… will be permanently deleted …:"
QString keepThisQuestion(int othersCount, bool toTrash);
// The members other than the kept photo, in their order.
QStringList othersThanKept(const QStringList& group, const QString& kept);

}  // namespace brumelin::app
