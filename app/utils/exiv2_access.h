#pragma once
// Exiv2 is not safe to use from several threads at once, and its XMP toolkit
// must be set up before first use: every use holds this lock, which also
// does that setup once (and keeps Exiv2 from talking on stderr about the
// files it is given).

#include <mutex>

namespace brumelin::app {

std::unique_lock<std::mutex> lockExiv2();

}  // namespace brumelin::app
