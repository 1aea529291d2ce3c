#pragma once
// "Paste Selected Settings…": one checkbox per section of the settings, and
// the crop apart from geometry, ticked as last chosen. It does not block: a
// "Paste" hands the choice on as a call, and the dialog deletes itself once
// closed.

#include <QDialog>
#include <QHash>
#include <functional>

#include "models/develop_settings_table.h"

class QCheckBox;
class QPushButton;

namespace brumelin::app {

class PasteSelectionDialog : public QDialog {
  Q_OBJECT

 public:
  static inline const QString kTitle = QStringLiteral("Paste Selected Settings");

  PasteSelectionDialog(const SettingsSelection& initial, QWidget* parent = nullptr);
  // Opens window-modal over `parent`; `pasted` runs with the ticked parts.
  static PasteSelectionDialog* ask(QWidget* parent, const SettingsSelection& initial,
                                   std::function<void(const SettingsSelection&)> pasted);

  SettingsSelection selection() const;
  // By section key ("light", "geometry", …) or "crop".
  QCheckBox* checkBox(const QString& key) const { return boxes_.value(key); }
  QPushButton* pasteButton() const { return paste_; }

 private:
  QCheckBox* addBox(const QString& key, const QString& text, bool checked);

  QHash<QString, QCheckBox*> boxes_;
  QPushButton* paste_;
};

}  // namespace brumelin::app
