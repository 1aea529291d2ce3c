#pragma once
// The strip at the top of the main window: the "File", "Edit", "View" and
// "Help" menus, the row of action buttons, the fullscreen button and the
// application's name and version. Every entry and button is enabled and
// labelled from the holders' current state.

#include <QHash>
#include <QKeySequence>
#include <QWidget>
#include <functional>

class QAction;
class QHBoxLayout;
class QLabel;
class QMenu;
class QToolButton;

namespace brumelin::app {

class BarButton;
class HomeScreen;

class HomeMenuBar : public QWidget {
  Q_OBJECT

 public:
  static constexpr int barHeight = 36;

  explicit HomeMenuBar(HomeScreen& window);

  QMenu* menu(const QString& title) const;
  // Entries by their text without the count ("Export Selected", "Undo", …).
  QAction* entry(const QString& key) const { return entries_.value(key); }
  // Buttons by their role: "undo", "redo", "auto", "bw", "copy", "paste",
  // "batchAuto", "crop", "duplicates", "fullscreen".
  BarButton* button(const QString& role) const { return buttons_.value(role); }
  QString applicationLabel() const;

  void refresh();

 private:
  void addMenus();
  QMenu* addMenu(const QString& title);
  QAction* addEntry(QMenu* menu, const QString& key, const QKeySequence& shortcut,
                    std::function<void()> action);
  void addButtons();
  BarButton* addButton(const QString& role, const QString& icon, std::function<void()> action);
  void addSeparator();
  void refreshMenus();
  void refreshButtons();

  HomeScreen& window_;
  QHash<QString, QAction*> entries_;
  QHash<QString, BarButton*> buttons_;
  QHash<QString, QToolButton*> titles_;
  QHBoxLayout* row_;
  QLabel* label_;
};

}  // namespace brumelin::app
