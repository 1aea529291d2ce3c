/*
 * Copies the shortcut list into a two-column, read-only table once, at construction, and puts a
 * Close button under it. The table takes neither selection nor focus, so it only displays.
 */
#include "widgets/dialogs/shortcut_list_dialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

#include "screens/keyboard_shortcuts.h"

namespace brumelin::app {

ShortcutListDialog::ShortcutListDialog(QWidget* parent)
    : QDialog(parent), table_(new QTableWidget(this)) {
  setWindowTitle(QStringLiteral("Keyboard Shortcuts"));
  const QList<ShortcutListEntry> entries = shortcutList();
  table_->setColumnCount(2);
  // The rows must exist before the loop, since `setItem` ignores a cell outside the table's size.
  table_->setRowCount(int(entries.size()));
  table_->setHorizontalHeaderLabels({QStringLiteral("Keys"), QStringLiteral("Action")});
  table_->verticalHeader()->hide();
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionMode(QAbstractItemView::NoSelection);
  table_->setShowGrid(false);
  table_->setFocusPolicy(Qt::NoFocus);
  for (int row = 0; row < entries.size(); ++row) {
    table_->setItem(row, 0, new QTableWidgetItem(entries[row].keys));
    table_->setItem(row, 1, new QTableWidgetItem(entries[row].action));
  }
  // Measured only now that the cells hold their text; the action column then takes the remaining
  // width.
  table_->resizeColumnsToContents();
  table_->horizontalHeader()->setStretchLastSection(true);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* column = new QVBoxLayout(this);
  column->addWidget(table_);
  column->addWidget(buttons);
  resize(420, 560);
}

}  // namespace brumelin::app
