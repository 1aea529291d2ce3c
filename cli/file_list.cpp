/*
 * Reads a whole list from a file or standard input into memory, then splits it into paths, handing
 * a failure back as text in `fault` instead of throwing.
 */
#include "file_list.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace brumelin::cli {
namespace {

QByteArray readAll(std::FILE* in) {
  QByteArray all;
  char buffer[65536];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;)
    all.append(buffer, qsizetype(n));
  return all;
}

}  // namespace

FileList readFileList(const std::string& source, bool nulSeparated) {
  FileList list;
  const bool standardInput = source == "-";
  std::FILE* in = standardInput ? stdin : std::fopen(source.c_str(), "rb");
  if (!in) {
    list.fault = "cannot read the file list '" + source + "': " + std::strerror(errno);
    return list;
  }
  const QByteArray all = readAll(in);
  // Asked before fclose, after which the stream may no longer be used; fread returns 0 at the end
  // and on an error alike.
  const bool failed = std::ferror(in) != 0;
  if (!standardInput) std::fclose(in);
  if (failed) {
    list.fault = "cannot read the file list '" + source + "'";
    return list;
  }
  // A final newline leaves an empty last entry, skipped below: "a\r\nb\n" splits into "a\r", "b"
  // and "", which gives the paths a and b.
  for (QByteArray entry : all.split(nulSeparated ? '\0' : '\n')) {
    if (!nulSeparated && entry.endsWith('\r')) entry.chop(1);
    if (!entry.isEmpty()) list.paths.append(QString::fromLocal8Bit(entry));
  }
  return list;
}

}  // namespace brumelin::cli
