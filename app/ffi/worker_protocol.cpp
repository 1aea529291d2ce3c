/*
 * A blocking queue of commands whose closing wakes the waiting receiver and discards what is
 * queued.
 */
#include "ffi/worker_protocol.h"

namespace brumelin::app {

bool CommandChannel::send(Command command) {
  {
    std::lock_guard lock(mutex_);
    if (closed_) return false;
    queue_.push_back(std::move(command));
  }
  arrived_.notify_one();
  return true;
}

std::optional<Command> CommandChannel::receive() {
  std::unique_lock lock(mutex_);
  arrived_.wait(lock, [this] { return closed_ || !queue_.empty(); });
  // Closing wins over queued work, so a shutdown command still waiting when close is called is
  // never received.
  if (closed_) return std::nullopt;
  std::optional<Command> command(std::in_place, std::move(queue_.front()));
  queue_.pop_front();
  return command;
}

void CommandChannel::close() {
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
    queue_.clear();
  }
  arrived_.notify_all();
}

}  // namespace brumelin::app
