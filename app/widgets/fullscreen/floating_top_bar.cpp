/*
 * Builds the top bar and shows the state of three holders in it: the folder, the edits and the
 * open image. Stepping, undo and redo clicks go straight to the notifiers, the quick edits through
 * the operations lent by the view. A change in any of the three holders runs showState, which sets
 * every state-dependent control again, so no click handler touches the buttons' look.
 */
#include "widgets/fullscreen/floating_top_bar.h"

#include <QHBoxLayout>

#include "providers/edit_provider.h"
#include "providers/file_browser_provider.h"
#include "providers/fullscreen_provider.h"
#include "providers/image_provider.h"
#include "services/editor_sync.h"
#include "widgets/fullscreen/bar_label.h"
#include "widgets/fullscreen/top_bar_icon_button.h"
#include "widgets/fullscreen/top_bar_text_button.h"

namespace brumelin::app {
namespace {

constexpr int kFileNamePixels = 13;

// The last segment of a path written with either kind of slash.
QString lastSegment(QString path) { return path.replace('\\', '/').section('/', -1); }

QLabel* makeFileNameLabel() {
  QLabel* label = makeBarLabel(kFileNamePixels, Qt::white, QFont::Medium);
  label->setAlignment(Qt::AlignCenter);
  return label;
}

}  // namespace

// The buttons are made without a parent; adding them to the row layout, which belongs to the bar,
// makes them its children.
FloatingTopBar::FloatingTopBar(ProviderContainer& container, FullscreenOperations operations,
                               QWidget* parent)
    : GlassmorphicContainer(parent),
      browser_(container.read(fileBrowserProvider)),
      edit_(container.read(editProvider)),
      image_(container.read(imageProvider)),
      operations_(std::move(operations)),
      previous_(
          new TopBarIconButton(QStringLiteral("arrow_back"), QStringLiteral("Previous photo (←)"))),
      next_(
          new TopBarIconButton(QStringLiteral("arrow_forward"), QStringLiteral("Next photo (→)"))),
      fileNameLabel_(makeFileNameLabel()),
      auto_(new TopBarTextButton(QStringLiteral("Auto"), QStringLiteral("Auto enhance (Ctrl+E)"))),
      blackAndWhite_(new TopBarTextButton(QStringLiteral("B&W"), QString())),
      undo_(new TopBarIconButton(QStringLiteral("undo"), QStringLiteral("Undo (Ctrl+Z)"))),
      redo_(new TopBarIconButton(QStringLiteral("redo"), QStringLiteral("Redo (Ctrl+Shift+Z)"))),
      close_(new TopBarIconButton(QStringLiteral("close"),
                                  QStringLiteral("Exit fullscreen (Esc / F11)"))) {
  // Needed only by the close button, so it is captured by reference rather than kept as a member;
  // the notifier must outlive the bar.
  FullscreenNotifier& fullscreen = container.read(fullscreenProvider);
  connect(previous_, &QAbstractButton::clicked, &browser_, &FileBrowserNotifier::previousFile);
  connect(next_, &QAbstractButton::clicked, &browser_, &FileBrowserNotifier::nextFile);
  // The lambdas use operations_, since the parameter has been moved from. An empty function would
  // throw when its button is clicked.
  connect(auto_, &QAbstractButton::clicked, this, [this] { operations_.autoEnhance(); });
  connect(blackAndWhite_, &QAbstractButton::clicked, this,
          [this] { operations_.toggleBlackAndWhite(); });
  connect(undo_, &QAbstractButton::clicked, &edit_, &EditNotifier::undo);
  connect(redo_, &QAbstractButton::clicked, &edit_, &EditNotifier::redo);
  connect(close_, &QAbstractButton::clicked, this, [this, &fullscreen] {
    // The full-screen state is switched off first, so leave() already runs with it updated.
    fullscreen.exitFullscreen();
    operations_.leave();
  });

  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(12, 6, 12, 6);
  row->setSpacing(4);
  row->addWidget(previous_);
  row->addWidget(next_);
  row->addSpacing(8);
  row->addWidget(fileNameLabel_);
  row->addSpacing(8);
  row->addWidget(auto_);
  row->addWidget(blackAndWhite_);
  row->addSpacing(8);
  row->addWidget(undo_);
  row->addWidget(redo_);
  row->addSpacing(8);
  row->addWidget(close_);

  // The list type is spelled out because the three pointers have different types, from which a
  // plain braced list could not deduce a common one.
  for (StateHolder* holder : std::initializer_list<StateHolder*>{&browser_, &edit_, &image_})
    connect(holder, &StateHolder::changed, this, &FloatingTopBar::showState);
  // Shows the starting state, as the signals only tell of later changes.
  showState();
}

void FloatingTopBar::showState() {
  const FileBrowserState& folder = browser_.state();
  // With a single file there is no other photo to step to.
  const bool canStep = folder.files.size() >= 2;
  previous_->setEnabled(canStep);
  next_->setEnabled(canStep);
  // The photo on screen, whether the folder lists it or not.
  const std::optional<QString> onScreen = image_.state().photoOnScreen();
  // The photo on screen wins over the folder's selection; the selection names the bar only while
  // no photo is on screen. With neither, the placeholder text appears.
  const std::optional<QString> path = onScreen ? onScreen : folder.selectedFilePath();
  // Either slash ends a segment: D:\shots/a.png shows as a.png.
  showFileName(path ? lastSegment(*path) : QStringLiteral("No file open"));

  const EditState& edit = edit_.state();
  // Read from the edit parameters at each change, not remembered from the last click, so undoing
  // or redoing a conversion also switches the button and its tooltip.
  const bool monochrome = EditorSync::isBlackAndWhite(edit.params);
  blackAndWhite_->setActive(monochrome);
  blackAndWhite_->setToolTip(monochrome ? QStringLiteral("Restore colour")
                                        : QStringLiteral("Convert to Black & White"));
  undo_->setEnabled(edit.canUndo());
  redo_->setEnabled(edit.canRedo());
}

void FloatingTopBar::showFileName(const QString& name) {
  // Kept whole, because the label may hold only the shortened text.
  fileName_ = name;
  const QFontMetrics metrics(fileNameLabel_->font());
  const QString shown = metrics.elidedText(name, Qt::ElideRight, kFileNameWidth);
  fileNameLabel_->setText(shown);
  // The tooltip gives the full name only when the label had to cut it.
  fileNameLabel_->setToolTip(shown == name ? QString() : name);
  // The label is as wide as its name, up to the limit: a name of 150 pixels gets 152, one of 400
  // gets 280 and an ellipsis. The new width alters the bar's size hint, which the overlay answers
  // with a new layout.
  fileNameLabel_->setFixedWidth(std::min(metrics.horizontalAdvance(name) + 2, kFileNameWidth));
}

}  // namespace brumelin::app
