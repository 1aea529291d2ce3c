#pragma once
// Deleted photos go to the desktop's trash (the freedesktop trash here, the
// recycle bin on Windows) wherever the photo's volume has one, so that a
// slip of the Delete key can be undone. A trash is filled by renaming, so it
// must lie on the file's own filesystem; where none does, deletion is for
// good, and the question before it has to say so.

#include <QString>
#include <QStringList>

namespace brumelin::app {

// Whether moving the file to the trash can work: the trash Qt's moveToTrash
// picks for it (the volume's top-level trash for a volume other than the
// home's, else the one under the data home) is there or can be made, and
// lies on the file's filesystem. Only looks; creates nothing.
bool trashAvailableFor(const QString& path);
bool trashAvailableForAll(const QStringList& paths);

// Moves the file to the trash where there is one, else deletes it for good.
// False when the file is still there (or was not there).
bool discardFile(const QString& path);

}  // namespace brumelin::app
