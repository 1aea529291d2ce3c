/*
 * Takes the mutex before the one-time setup, so that the setup too runs under the lock handed to
 * the caller.
 */
#include "utils/exiv2_access.h"

#include <exiv2/exiv2.hpp>

namespace brumelin::app {

std::unique_lock<std::mutex> lockExiv2() {
  static std::mutex lock;
  std::unique_lock held(lock);
  static const bool prepared = [] {
    Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
    return Exiv2::XmpParser::initialize();
  }();
  (void)prepared;
  return held;
}

}  // namespace brumelin::app
