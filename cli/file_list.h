#pragma once
// The list of files a batch reads with --files-from: one path a line, or
// NUL-separated (find -print0, parallel -0), from a file or standard input,
// so that a shell tool can split a shoot and hand each part to one run.

#include <QStringList>
#include <optional>
#include <string>

namespace brumelin::cli {

struct FileList {
  QStringList paths;
  std::optional<std::string> fault;  // why it could not be read
};

// `source` "-" is standard input. Empty entries are skipped; a line's
// trailing carriage return is not part of its path.
FileList readFileList(const std::string& source, bool nulSeparated);

}  // namespace brumelin::cli
