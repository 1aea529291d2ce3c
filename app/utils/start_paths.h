#pragma once
// What the program opens from the paths it is started with. A desktop's
// "Open with" hands over every file chosen in the file manager, so several
// paths are the normal case: the first one that exists decides.

#include <QString>
#include <QStringList>
#include <optional>

namespace brumelin::app {

struct StartTarget {
  QString folder;  // opened in the browser
  QString photo;   // selected there once listed; empty for a folder given
  bool operator==(const StartTarget&) const = default;
};

// A folder: that folder. A file: its folder, with the file selected. Paths
// that do not exist are passed over; nothing when none exists.
std::optional<StartTarget> startTargetFor(const QStringList& paths);

}  // namespace brumelin::app
