#pragma once
// A tile's picture through the desktop's thumbnail cache: a fresh entry is
// used as it is; otherwise the engine makes one (from the embedded preview,
// or from a raw's own pixels when it has none) and it is stored for the next
// time, and for every other program that reads the cache. Runs on an engine
// pool thread; never on the window's.

#include <QByteArray>
#include <optional>

#include "ffi/native_bridge.h"
#include "utils/thumbnail_cache.h"

namespace brumelin::app {

// The entry's PNG bytes; nothing when the engine has no picture of the file.
// An entry that cannot be stored is still returned.
std::optional<QByteArray> tileThumbnailOf(NativeBridge& engine, const QString& photo,
                                          ThumbnailSize size);

}  // namespace brumelin::app
