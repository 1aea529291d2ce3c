/*
 * Builds a modal question from top to bottom: the photo kept, the question, the other names and
 * the buttons. It deletes nothing itself; the buttons only accept or reject the dialog, and acting
 * on the answer is left to whoever opened it.
 */
#include "widgets/file_browser/keep_this_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "utils/trash.h"
#include "widgets/file_browser/browser_texts.h"
#include "widgets/file_browser/strip_contents.h"

namespace brumelin::app {
namespace {

// Above this height the names scroll, so a large group does not stretch the dialog.
constexpr int kListMaxHeight = 140;

QLabel* keptLine(const QString& kept) {
  auto* line = new QLabel(QStringLiteral("Keep: ") + fileNameOf(kept));
  line->setObjectName(QStringLiteral("keptLine"));
  line->setStyleSheet(QStringLiteral("color: #66BB6A; font-weight: bold;"));
  return line;
}

QScrollArea* othersList(const QStringList& others) {
  QStringList names;
  for (const QString& other : others) names.append(fileNameOf(other));
  auto* list = new QLabel(names.join('\n'));
  list->setObjectName(QStringLiteral("othersList"));
  list->setTextInteractionFlags(Qt::TextSelectableByMouse);
  auto* scroll = new QScrollArea;
  scroll->setWidget(list);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setMaximumHeight(kListMaxHeight);
  return scroll;
}

}  // namespace

KeepThisDialog::KeepThisDialog(const QString& kept, const QStringList& others, QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(QStringLiteral("Keep this photo?"));
  setModal(true);
  auto* buttons = new QDialogButtonBox;
  // The button box owns both buttons, and their roles decide which of its signals they raise and
  // where the platform's style places them. The members only keep them for the accessors.
  cancel_ = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
  deleteOthers_ = buttons->addButton(QStringLiteral("Delete others"), QDialogButtonBox::AcceptRole);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* column = new QVBoxLayout(this);
  column->addWidget(keptLine(kept));
  // Trash availability is asked for the others alone, as the kept photo is not going anywhere.
  auto* question = new QLabel(keepThisQuestion(int(others.size()), trashAvailableForAll(others)));
  question->setObjectName(QStringLiteral("question"));
  column->addWidget(question);
  column->addWidget(othersList(others));
  column->addWidget(buttons);
  setMinimumWidth(340);
}

}  // namespace brumelin::app
