#pragma once
// What an export covers: the current photo, the multi-selected photos or
// every photo of the folder, as three radio rows. A choice that has nothing
// to export (one photo or none selected, an empty folder) is greyed out, and
// so is every row while an export runs.

#include <QWidget>
#include <array>
#include <optional>

#include "models/export_config.h"

namespace brumelin::app {

class ScopeOption;

// "Selected (3 photos)", "Selected — none", "All in folder (12 photos)".
QString selectedScopeText(qsizetype multiSelected);
QString allScopeText(qsizetype inFolder);

// Whether the scope has photos to export: a selection counts from two
// photos on, the folder from one.
bool isScopeAvailable(ExportScope scope, qsizetype multiSelected, qsizetype inFolder);

// The scope a newly opened export starts with: the one asked for when it has
// photos, else the selection when there is one, else the current photo.
ExportScope initialExportScope(std::optional<ExportScope> asked, qsizetype multiSelected,
                               qsizetype inFolder);

class ScopeSelector : public QWidget {
  Q_OBJECT

 public:
  explicit ScopeSelector(ExportScope scope, QWidget* parent = nullptr);

  ExportScope scope() const { return scope_; }
  ScopeOption* option(ExportScope scope) const;

  // Relabels the rows and greys out those without photos.
  void setCounts(qsizetype multiSelected, qsizetype inFolder);
  // While an export runs no row can be chosen.
  void setBusy(bool busy);

 signals:
  void scopeChosen(ExportScope scope);

 private:
  void refreshAvailability();

  std::array<ScopeOption*, 3> options_{};
  ExportScope scope_;
  qsizetype multiSelected_ = 0;
  qsizetype inFolder_ = 0;
  bool busy_ = false;
};

}  // namespace brumelin::app
