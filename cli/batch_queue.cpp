#include "batch_queue.h"

#include <algorithm>

namespace brumelin::cli {

BatchQueue::BatchQueue(std::vector<std::vector<int>> waitsFor)
    : waitsFor_(std::move(waitsFor)), outcomes_(waitsFor_.size()) {}

// Files are handed out in order, so whatever a file waits for is already in
// a worker's hands, and the lowest file not done never waits: no deadlock.
std::optional<int> BatchQueue::take() {
  std::unique_lock lock(mutex_);
  if (next_ >= int(waitsFor_.size())) return std::nullopt;
  const int index = next_++;
  const std::vector<int>& earlier = waitsFor_[index];
  changed_.wait(lock, [&] { return std::ranges::all_of(earlier, [&](int i) { return done(i); }); });
  return index;
}

void BatchQueue::finish(int index, FileOutcome outcome) {
  {
    std::lock_guard lock(mutex_);
    outcomes_[index] = std::move(outcome);
  }
  changed_.notify_all();
}

// The outcome stays stored: a file another one waits for may be printed first.
FileOutcome BatchQueue::outcome(int index) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return done(index); });
  return *outcomes_[index];
}

}  // namespace brumelin::cli
