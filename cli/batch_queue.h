#pragma once
// Files of a batch handed to parallel workers in batch order, and what became
// of each handed back to the one thread that prints, again in batch order, so
// that a batch reads the same however many workers it had.

#include <QString>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <vector>

namespace brumelin::cli {

// A file's result line, or why it failed.
struct FileOutcome {
  std::optional<QString> result;
  std::optional<QString> failure;
};

class BatchQueue {
 public:
  // waitsFor[i]: earlier files that must be done before file i starts,
  // because one of them writes what file i reads or writes.
  explicit BatchQueue(std::vector<std::vector<int>> waitsFor);

  // For a worker: the next file in batch order, returned once the files it
  // waits for are done; nothing when every file has been handed out.
  std::optional<int> take();
  void finish(int index, FileOutcome outcome);

  // For the printing thread: blocks until file `index` is done.
  FileOutcome outcome(int index);

 private:
  bool done(int index) const { return outcomes_[index].has_value(); }

  const std::vector<std::vector<int>> waitsFor_;
  std::mutex mutex_;
  std::condition_variable changed_;
  int next_ = 0;
  std::vector<std::optional<FileOutcome>> outcomes_;
};

}  // namespace brumelin::cli
