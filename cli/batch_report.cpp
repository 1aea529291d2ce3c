/*
 * Writes a batch's results, failures and progress to two streams; result and failure lines first
 * wipe the progress line and are flushed at once, so they keep their order when both streams reach
 * one terminal.
 */
#include "batch_report.h"

#include <QFileInfo>

#include "command_line.h"

namespace brumelin::cli {

BatchReport::BatchReport(int total, std::FILE* out, std::FILE* err, bool errIsTerminal)
    : total_(total), out_(out), err_(err), showProgress_(errIsTerminal && total > 1) {}

BatchReport::~BatchReport() { clearProgress(); }

void BatchReport::clearProgress() {
  if (!progressShown_) return;
  // Back to column one, then erase to the end of the line.
  std::fputs("\r\033[K", err_);
  std::fflush(err_);
  progressShown_ = false;
}

void BatchReport::starting(int index, const QString& path) {
  if (!showProgress_) return;
  std::fprintf(err_, "\r\033[K[%d/%d] %s", index + 1, total_,
               QFileInfo(path).fileName().toLocal8Bit().constData());
  std::fflush(err_);
  progressShown_ = true;
}

void BatchReport::result(const QString& line) {
  clearProgress();
  std::fprintf(out_, "%s\n", line.toLocal8Bit().constData());
  std::fflush(out_);
}

void BatchReport::failed(const QString& path, const QString& message) {
  clearProgress();
  // Line breaks and runs of spaces each become one space, keeping a failure to one line.
  QString oneLine = message.simplified();
  std::fprintf(err_, "brumelin-cli: %s: %s\n", path.toLocal8Bit().constData(),
               oneLine.toLocal8Bit().constData());
  std::fflush(err_);
  ++failures_;
}

int BatchReport::exitCode() const { return failures_ == 0 ? kExitSuccess : kExitFileFailed; }

}  // namespace brumelin::cli
