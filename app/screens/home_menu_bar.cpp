/*
 * Builds a row of drop-down menus and icon buttons and keeps their text, tooltips and enabled
 * state in step with the photo, edit and folder state. Construction fills two lookup tables,
 * entries by key and buttons by role, and refresh() later finds the widgets through them. A click
 * runs a small lambda that calls the window or the edit notifier; the resulting state change comes
 * back as a signal and leads to refresh(). The widgets therefore hold no state of their own that a
 * command would have to update.
 */
#include "screens/home_menu_bar.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

#include "providers/edit_provider.h"
#include "providers/file_browser_provider.h"
#include "providers/image_provider.h"
#include "screens/home_screen.h"
#include "screens/home_slots.h"
#include "widgets/controls/bar_button.h"
#include "widgets/theme/theme.h"

namespace brumelin::app {
namespace {

constexpr int kMenuTitlePixelSize = 12;
constexpr int kLabelPixelSize = 13;

// With 3 photos and showCount true, "Export Selected" becomes "Export Selected (3)…"; with
// showCount false the count is ignored and the result is "Export Selected…".
QString withCount(const QString& text, qsizetype count, bool showCount) {
  return showCount ? QStringLiteral("%1 (%2)…").arg(text).arg(count) : text + QStringLiteral("…");
}

}  // namespace

// The order matters: row_ must exist before the add methods put widgets into it, and refresh()
// must come after both of them because it dereferences the entries and buttons it looks up. The
// window is still under construction at this point, so nothing here may use its workspace.
HomeMenuBar::HomeMenuBar(HomeScreen& window) : QWidget(&window), window_(window) {
  setFixedHeight(barHeight);
  setAutoFillBackground(true);
  QPalette colors = palette();
  colors.setColor(QPalette::Window, theme::surfaceRaised);
  setPalette(colors);
  row_ = new QHBoxLayout(this);
  row_->setContentsMargins(6, 0, 12, 0);
  row_->setSpacing(2);
  addMenus();
  row_->addSpacing(8);
  addSeparator();
  addButtons();
  refresh();

  ProviderContainer& container = window_.container();
  for (StateHolder* holder : std::initializer_list<StateHolder*>{
           &container.read(imageProvider), &container.read(editProvider),
           &container.read(fileBrowserProvider)})
    connect(holder, &StateHolder::changed, this, &HomeMenuBar::refresh);
  // Crop mode is kept by the window and not by one of the three holders, so its change needs a
  // connection of its own. The clipboard signal makes the paste entries available right after a
  // copy.
  connect(&window_, &HomeScreen::cropModeChanged, this, &HomeMenuBar::refresh);
  connect(&window_, &HomeScreen::clipboardChanged, this, &HomeMenuBar::refresh);
}

QMenu* HomeMenuBar::addMenu(const QString& title) {
  auto* button = new QToolButton(this);
  button->setText(title);
  button->setAutoRaise(true);
  button->setPopupMode(QToolButton::InstantPopup);
  // The stylesheet removes the small arrow that a tool button with a menu would otherwise draw, so
  // the titles look like those of an ordinary menu bar.
  button->setStyleSheet(
      QStringLiteral("QToolButton { padding: 4px 8px; }"
                     "QToolButton::menu-indicator { image: none; width: 0; }"));
  QFont font = button->font();
  font.setPixelSize(kMenuTitlePixelSize);
  button->setFont(font);
  // setMenu() does not take ownership, so the button is made the menu's parent and the two are
  // destroyed together.
  auto* menu = new QMenu(title, button);
  menu->setStyleSheet(theme::menuStyleSheet());
  button->setMenu(menu);
  titles_.insert(title, button);
  row_->addWidget(button);
  return menu;
}

// An unknown title gives a null button from the hash, and so a null menu instead of a crash.
QMenu* HomeMenuBar::menu(const QString& title) const {
  QToolButton* button = titles_.value(title);
  return button ? button->menu() : nullptr;
}

// The key serves as the first label and as the name in entries_. refreshMenus() may change the
// visible text, but the key stays, so "Export Selected" finds the entry even while it reads
// "Export Selected (3)…".
QAction* HomeMenuBar::addEntry(QMenu* menu, const QString& key, const QKeySequence& shortcut,
                               std::function<void()> action) {
  QAction* entry = menu->addAction(key);
  // The label only: the keys themselves belong to the keyboard handler.
  entry->setShortcut(shortcut);
  // In this context a key press counts only while a widget holding the action has the focus, so
  // Ctrl+Z pressed elsewhere in the window does not trigger the entry.
  entry->setShortcutContext(Qt::WidgetShortcut);
  connect(entry, &QAction::triggered, this, std::move(action));
  entries_.insert(key, entry);
  return entry;
}

// The keys used here are the ones refreshMenus() looks up, so a renamed entry has to be renamed
// there too. The lambdas capture local references, which bind to the window and the container
// themselves, and so they stay valid after this method returns.
void HomeMenuBar::addMenus() {
  HomeScreen& w = window_;
  ProviderContainer& c = w.container();
  QMenu* file = addMenu(QStringLiteral("File"));
  addEntry(file, QStringLiteral("Open File"), QKeySequence(QStringLiteral("Ctrl+O")),
           [&w] { w.openFile(); });
  addEntry(file, QStringLiteral("Open Folder"), {}, [&w] { w.openFolder(); });
  file->addSeparator();
  addEntry(file, QStringLiteral("Export Current"), QKeySequence(QStringLiteral("Ctrl+S")),
           [&w] { w.showExportDialog(ExportScope::current); });
  addEntry(file, QStringLiteral("Export Selected"), {},
           [&w] { w.showExportDialog(ExportScope::selected); });
  addEntry(file, QStringLiteral("Export All in Folder"), {},
           [&w] { w.showExportDialog(ExportScope::all); });
  file->addSeparator();
  // Closes the top-level window, which is a different widget from the screen when the screen is
  // embedded in another one.
  addEntry(file, QStringLiteral("Exit"), {}, [&w] { w.window()->close(); });

  QMenu* edit = addMenu(QStringLiteral("Edit"));
  addEntry(edit, QStringLiteral("Undo"), QKeySequence(QStringLiteral("Ctrl+Z")),
           [&c] { c.read(editProvider).undo(); });
  addEntry(edit, QStringLiteral("Redo"), QKeySequence(QStringLiteral("Ctrl+Shift+Z")),
           [&c] { c.read(editProvider).redo(); });
  edit->addSeparator();
  addEntry(edit, QStringLiteral("Paste Selected Settings"),
           QKeySequence(QStringLiteral("Ctrl+Shift+V")), [&w] { w.pasteSelectedSettings(); });
  addEntry(edit, QStringLiteral("Reset All"), QKeySequence(QStringLiteral("Ctrl+R")),
           [&c] { c.read(editProvider).resetAll(); });

  QMenu* view = addMenu(QStringLiteral("View"));
  addEntry(view, QStringLiteral("Fullscreen"), QKeySequence(Qt::Key_F11),
           [&w] { w.enterFullscreen(); });

  QMenu* help = addMenu(QStringLiteral("Help"));
  addEntry(help, QStringLiteral("About Brumelin"), {}, [&w] { w.showAboutDialog(); });
  addEntry(help, QStringLiteral("Resource Usage"), {}, [&w] { w.showResourceUsage(); });
  addEntry(help, QStringLiteral("Keyboard Shortcuts"), {}, [&w] { w.showKeyboardShortcuts(); });
}

// The role is both the object name and the key in buttons_. The button is returned so that a fixed
// tooltip can be set on the spot.
BarButton* HomeMenuBar::addButton(const QString& role, const QString& icon,
                                  std::function<void()> action) {
  auto* button = new BarButton(icon, QString(), this);
  button->setObjectName(role);
  connect(button, &QAbstractButton::clicked, this, std::move(action));
  buttons_.insert(role, button);
  row_->addWidget(button);
  return button;
}

void HomeMenuBar::addSeparator() {
  auto* line = new QFrame(this);
  line->setFixedSize(1, 18);
  line->setAutoFillBackground(true);
  QPalette colors = line->palette();
  colors.setColor(QPalette::Window, theme::divider);
  line->setPalette(colors);
  row_->addSpacing(4);
  row_->addWidget(line);
  row_->addSpacing(4);
}

// Widgets appear from left to right in the order of these calls. Buttons that get no tooltip here
// have one that depends on the state, and refreshButtons() sets it.
void HomeMenuBar::addButtons() {
  HomeScreen& w = window_;
  ProviderContainer& c = w.container();
  addButton(QStringLiteral("undo"), QStringLiteral("undo"), [&c] {
    c.read(editProvider).undo();
  })->setToolTip(QStringLiteral("Undo"));
  addButton(QStringLiteral("redo"), QStringLiteral("redo"), [&c] {
    c.read(editProvider).redo();
  })->setToolTip(QStringLiteral("Redo"));
  addSeparator();
  addButton(QStringLiteral("auto"), QStringLiteral("auto_fix_high"), [&w] {
    w.autoEnhance();
  })->setToolTip(QStringLiteral("Auto Enhance (Ctrl+E)"));
  addButton(QStringLiteral("bw"), QStringLiteral("filter_b_and_w"),
            [&w] { w.toggleBlackAndWhite(); });
  addButton(QStringLiteral("copy"), QStringLiteral("content_copy"), [&w] {
    w.copySettings();
  })->setToolTip(QStringLiteral("Copy Settings"));
  addButton(QStringLiteral("paste"), QStringLiteral("content_paste"), [&w] { w.pasteSettings(); });
  addButton(QStringLiteral("batchAuto"), QStringLiteral("auto_fix_high"),
            [&w] { w.batchAutoEnhance(); });
  addSeparator();
  addButton(QStringLiteral("crop"), QStringLiteral("crop"), [&w] { w.toggleCropMode(); });
  addButton(QStringLiteral("duplicates"), QStringLiteral("find_replace"), [&w] {
    w.findDuplicates();
  })->setToolTip(QStringLiteral("Find Duplicates"));
  row_->addWidget(makeSensitivitySelector(c, this));
  // The stretch takes up the free width and so pushes the fullscreen button and the label to the
  // right edge.
  row_->addStretch(1);
  addButton(QStringLiteral("fullscreen"), QStringLiteral("fullscreen"), [&w] {
    w.enterFullscreen();
  })->setToolTip(QStringLiteral("Fullscreen (F11)"));
  row_->addSpacing(8);
  label_ = new QLabel(applicationLabel(), this);
  QFont font = label_->font();
  font.setPixelSize(kLabelPixelSize);
  font.setBold(true);
  label_->setFont(font);
  label_->setStyleSheet(QStringLiteral("color: %1;").arg(theme::primary.name()));
  row_->addWidget(label_);
}

// The label is filled once, while the bar is built, so the window must know its version text
// before it creates the bar. An empty version leaves the bare name without a trailing space.
QString HomeMenuBar::applicationLabel() const {
  const QString& version = window_.versionText();
  return version.isEmpty() ? QStringLiteral("Brumelin") : QStringLiteral("Brumelin ") + version;
}

void HomeMenuBar::refresh() {
  refreshMenus();
  refreshButtons();
}

// The entries are dereferenced without a check, so each key used here must have been registered by
// addMenus().
void HomeMenuBar::refreshMenus() {
  ProviderContainer& c = window_.container();
  const bool photoOpen = window_.photoOpen();
  const EditState& edit = c.read(editProvider).state();
  const FileBrowserState& browser = c.read(fileBrowserProvider).state();
  const qsizetype selected = browser.multiSelected.size();
  const qsizetype files = browser.files.size();

  entry(QStringLiteral("Export Current"))->setText(QStringLiteral("Export Current…"));
  entry(QStringLiteral("Export Current"))->setEnabled(photoOpen);
  entry(QStringLiteral("Export Selected"))
      ->setText(
          withCount(QStringLiteral("Export Selected"), selected, browser.hasMultiSelection()));
  entry(QStringLiteral("Export Selected"))->setEnabled(browser.hasMultiSelection());
  entry(QStringLiteral("Export All in Folder"))
      ->setText(withCount(QStringLiteral("Export All in Folder"), files, files > 0));
  entry(QStringLiteral("Export All in Folder"))->setEnabled(files > 0);
  entry(QStringLiteral("Undo"))->setEnabled(edit.canUndo());
  entry(QStringLiteral("Redo"))->setEnabled(edit.canRedo());
  entry(QStringLiteral("Paste Selected Settings"))
      ->setText(QStringLiteral("Paste Selected Settings…"));
  // The same two conditions are checked again in HomeScreen::pasteSelectedSettings(), which can
  // also be reached from the keyboard, past this disabled entry.
  entry(QStringLiteral("Paste Selected Settings"))
      ->setEnabled(photoOpen && c.read(editProvider).hasCopiedSettings());
}

void HomeMenuBar::refreshButtons() {
  ProviderContainer& c = window_.container();
  const bool photoOpen = window_.photoOpen();
  const EditNotifier& editor = c.read(editProvider);
  const EditState& edit = editor.state();
  const FileBrowserState& browser = c.read(fileBrowserProvider).state();
  const bool multi = browser.hasMultiSelection();
  // Black and white is read from the saturation itself, so the button also lights up when the
  // value reached -100 by another route, such as undo.
  const bool blackAndWhite = edit.params.saturation <= -100;

  button(QStringLiteral("undo"))->setEnabled(edit.canUndo());
  button(QStringLiteral("redo"))->setEnabled(edit.canRedo());
  for (const char* role : {"auto", "bw", "copy", "crop", "fullscreen"})
    button(QString::fromLatin1(role))->setEnabled(photoOpen);

  BarButton* bw = button(QStringLiteral("bw"));
  bw->setActive(blackAndWhite);
  bw->setToolTip(blackAndWhite ? QStringLiteral("Restore colour")
                               : QStringLiteral("Convert to Black & White"));

  BarButton* paste = button(QStringLiteral("paste"));
  paste->setEnabled(photoOpen && editor.hasCopiedSettings());
  // HomeScreen::pasteSettings() branches on the same multi-selection test, so the tooltip names
  // what a click will do: with 4 photos selected it reads "Paste to 4 selected".
  paste->setToolTip(multi ? QStringLiteral("Paste to %1 selected").arg(browser.multiSelected.size())
                          : QStringLiteral("Paste Settings"));

  BarButton* batch = button(QStringLiteral("batchAuto"));
  batch->setEnabled(!browser.files.isEmpty());
  // The label shows the scope of the run: "Sel" for a multi-selection, "All" for the whole folder.
  batch->setLabel(multi ? QStringLiteral("Sel") : QStringLiteral("All"));
  batch->setToolTip(
      multi ? QStringLiteral("Auto on %1 selected (per photo)").arg(browser.multiSelected.size())
            : QStringLiteral("Auto on all %1 photos (shared)").arg(browser.files.size()));

  BarButton* crop = button(QStringLiteral("crop"));
  crop->setIconName(window_.cropMode() ? QStringLiteral("crop_free") : QStringLiteral("crop"));
  crop->setToolTip(window_.cropMode() ? QStringLiteral("Exit Crop") : QStringLiteral("Crop Tool"));

  // A duplicate needs a second photo to match, so the search is offered from two files on.
  button(QStringLiteral("duplicates"))->setEnabled(browser.files.size() >= 2);
}

}  // namespace brumelin::app
