#include "widgets/file_browser/sort_dropdown.h"

#include <QSignalBlocker>

#include "providers/file_browser_provider.h"
#include "providers/rating_provider.h"
#include "widgets/theme/icons.h"

namespace brumelin::app {
namespace {

struct SortEntry {
  const char* text;
  FileSortBy sortBy;
};
const SortEntry kEntries[] = {
    {"Sort: Name", FileSortBy::name},
    {"Sort: Newest first", FileSortBy::dateNewestFirst},
    {"Sort: Rating ↓", FileSortBy::ratingHighestFirst},
};

}  // namespace

SortDropdown::SortDropdown(ProviderContainer& container, QWidget* parent)
    : QComboBox(parent),
      browser_(container.read(fileBrowserProvider)),
      ratings_(container.read(ratingProvider)) {
  setToolTip(QStringLiteral("Sort photos by"));
  setFocusPolicy(Qt::NoFocus);
  const QIcon sortIcon = iconOf(QStringLiteral("sort"), 16, QColor(0xAA, 0xAA, 0xAA));
  for (const SortEntry& entry : kEntries) addItem(sortIcon, QString::fromUtf8(entry.text));
  connect(this, &QComboBox::activated, this, &SortDropdown::choose);
  connect(&browser_, &StateHolder::changed, this, &SortDropdown::showState);
  showState();
}

void SortDropdown::showState() {
  const QSignalBlocker quiet(this);
  for (int i = 0; i < count(); ++i)
    if (kEntries[i].sortBy == browser_.state().sortBy) setCurrentIndex(i);
}

void SortDropdown::choose(int entry) {
  if (entry >= 0 && entry < count())
    browser_.setSortBy(kEntries[entry].sortBy, ratings_.state().ratings);
}

}  // namespace brumelin::app
