#pragma once
// A file's failure in the tool's own words: what the file system says of a
// path before the engine is asked, and the engine's texts without the names
// of its functions and result codes, which mean nothing to a photographer.

#include <QString>
#include <optional>

namespace brumelin::cli {

// "no such file", "is a folder", "empty file", "cannot read it: <reason>";
// nothing for a regular file that can be read.
std::optional<QString> unusablePhotoFile(const QString& path);

// "brumelin_load_arw failed (rc=-1): LibRaw unpack failed: data corrupted at
// 1378" becomes "cannot decode its raw data: data corrupted at 1378".
QString inToolsWords(const QString& engineMessage);

}  // namespace brumelin::cli
