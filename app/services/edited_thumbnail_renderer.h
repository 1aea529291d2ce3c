#pragma once
// Thumbnails that show each file's current settings. They are rendered by
// running the files through the one engine worker, so while a run lasts the
// engine holds other photos than the editor's; the main window holds back
// its preview refreshes until `isRenderingEditedThumbnails()` is false again,
// and the run ends by putting the editor's photo back.

#include <QByteArray>
#include <QFuture>
#include <QImage>
#include <QStringList>

#include "services/editor_holders.h"

namespace brumelin::app {

inline constexpr int kEditedThumbnailSide = 240;

bool isRenderingEditedThumbnails();

// At most 240 pixels on the longer side; smaller previews keep their size.
// A buffer too short for the size gives a null image.
QImage decodeRgbaToThumbnail(const QByteArray& pixels, int width, int height);

// Renders and caches the files' thumbnails one after another, skipping any
// that fail, then restores the editor's photo. Does nothing while a run is
// going on. Completes when the run is over; never fails.
QFuture<void> renderEditedThumbnails(EditorHolders holders, const QStringList& paths);

// The open photo's current preview becomes its thumbnail (only for the open
// photo, and only when it has a preview).
void updateThumbFromCurrentPreview(EditorHolders holders, const QString& path);

}  // namespace brumelin::app
