#pragma once
// The top of LENS CORRECTIONS: the "Lens profile" switch, what the lens
// database found ("<lens> at <f> mm" or "No profile for <lens>") and the
// maker's lenses, to pick the one the database files under another name.

#include <QWidget>
#include <optional>

#include "models/lens_profile_info.h"

class QComboBox;
class QLabel;

namespace brumelin::app {

class FlipChip;

class LensProfileRow : public QWidget {
  Q_OBJECT

 public:
  explicit LensProfileRow(QWidget* parent = nullptr);

  // From state; report nothing. `chosen`: the lens picked from the list,
  // empty for the one the photo names.
  void setEdit(bool on, const QString& chosen);
  void setProfile(const std::optional<LensProfileInfo>& info);

  FlipChip* switchChip() const { return switch_; }
  QLabel* statusLabel() const { return status_; }
  QComboBox* lensList() const { return lenses_; }

 signals:
  void lensProfileRequested(bool on);
  // Empty: the lens the photo names.
  void lensRequested(const QString& lens);

 private:
  void showStatus();
  void fillList();

  FlipChip* switch_;
  QLabel* status_;
  QComboBox* lenses_;
  std::optional<LensProfileInfo> info_;
  QString chosen_;
};

}  // namespace brumelin::app
