#pragma once
// What a batch tells the user: results on stdout, one line per failed file on
// stderr, and, when stderr is a terminal, one progress line that is
// rewritten in place and cleared before anything else is printed.

#include <QString>
#include <cstdio>

namespace brumelin::cli {

class BatchReport {
 public:
  // Progress is shown only for a batch of more than one file on a terminal.
  BatchReport(int total, std::FILE* out, std::FILE* err, bool errIsTerminal);
  ~BatchReport();
  BatchReport(const BatchReport&) = delete;
  BatchReport& operator=(const BatchReport&) = delete;

  // Before working on file `index` (0-based).
  void starting(int index, const QString& path);
  // A line of the command's output.
  void result(const QString& line);
  // "brumelin-cli: <path>: <message>", the message folded onto one line.
  void failed(const QString& path, const QString& message);

  int failures() const { return failures_; }
  int exitCode() const;

 private:
  void clearProgress();

  int total_;
  std::FILE* out_;
  std::FILE* err_;
  bool showProgress_;
  bool progressShown_ = false;
  int failures_ = 0;
};

}  // namespace brumelin::cli
