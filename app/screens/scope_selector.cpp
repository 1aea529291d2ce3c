/*
 * Shows the export scopes as three exclusive rows and decides which of them can be chosen. The
 * free functions hold the rules and label texts; the widget stores the photo counts and the busy
 * flag and works out every row's state again when either changes. A click records the scope before
 * it is announced.
 */
#include "screens/scope_selector.h"

#include <QVBoxLayout>

#include "screens/scope_option.h"

namespace brumelin::app {
namespace {

// Also the order of the rows from top to bottom.
constexpr std::array<ExportScope, 3> kScopes{ExportScope::current, ExportScope::selected,
                                             ExportScope::all};

// The enum's value serves as the index, so the scopes must keep the values 0 to 2 to fit the three
// slots.
std::size_t slotOf(ExportScope scope) { return static_cast<std::size_t>(scope); }

}  // namespace

QString selectedScopeText(qsizetype multiSelected) {
  // A single selected photo counts as none, matching isScopeAvailable.
  if (multiSelected <= 1) return QStringLiteral("Selected — none");
  return QStringLiteral("Selected (%1 photos)").arg(multiSelected);
}

QString allScopeText(qsizetype inFolder) {
  return QStringLiteral("All in folder (%1 photos)").arg(inFolder);
}

bool isScopeAvailable(ExportScope scope, qsizetype multiSelected, qsizetype inFolder) {
  switch (scope) {
    case ExportScope::current:
      return true;
    case ExportScope::selected:
      return multiSelected > 1;
    case ExportScope::all:
      return inFolder > 0;
  }
  return false;
}

ExportScope initialExportScope(std::optional<ExportScope> asked, qsizetype multiSelected,
                               qsizetype inFolder) {
  if (!asked) return multiSelected > 1 ? ExportScope::selected : ExportScope::current;
  // With 3 photos selected and no request the result is the selection. A request for the whole of
  // an empty folder gives the current photo, whatever is selected.
  return isScopeAvailable(*asked, multiSelected, inFolder) ? *asked : ExportScope::current;
}

ScopeSelector::ScopeSelector(ExportScope scope, QWidget* parent) : QWidget(parent), scope_(scope) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  for (ExportScope each : kScopes) {
    auto* option = new ScopeOption(QString(), this);
    option->setObjectName(QString::fromStdString(toString(each)));
    // Listens to clicked, which setChecked does not emit, so the initial check below announces
    // nothing.
    connect(option, &QAbstractButton::clicked, this, [this, each] {
      scope_ = each;
      emit scopeChosen(each);
    });
    column->addWidget(option);
    options_[slotOf(each)] = option;
  }
  option(ExportScope::current)->setText(QStringLiteral("Current photo"));
  option(scope_)->setChecked(true);
  // Gives the other two rows their first texts and greys them out until real counts arrive.
  setCounts(0, 0);
}

ScopeOption* ScopeSelector::option(ExportScope scope) const { return options_[slotOf(scope)]; }

void ScopeSelector::setCounts(qsizetype multiSelected, qsizetype inFolder) {
  multiSelected_ = multiSelected;
  inFolder_ = inFolder;
  option(ExportScope::selected)->setText(selectedScopeText(multiSelected));
  option(ExportScope::all)->setText(allScopeText(inFolder));
  refreshAvailability();
}

void ScopeSelector::setBusy(bool busy) {
  busy_ = busy;
  refreshAvailability();
}

void ScopeSelector::refreshAvailability() {
  for (ExportScope each : kScopes) {
    // Busy state and counts are both kept as members, so setBusy(false) brings back just the rows
    // that have photos.
    option(each)->setEnabled(!busy_ && isScopeAvailable(each, multiSelected_, inFolder_));
    option(each)->update();
  }
}

}  // namespace brumelin::app
