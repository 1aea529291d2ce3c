// Opening the engine library and binding its exports. Failures carry the
// platform's own text (dlerror), which the worker reports at start-up.
#pragma once

#include <QString>
#include <stdexcept>

#include "ffi/engine_exports.h"

namespace brumelin::app {

class LibraryError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// File name of the engine, and the build-output folders (relative to the
// current directory) tried when the plain name cannot be opened.
inline constexpr const char* kEngineLibraryName = "libbrumelin.so";
inline constexpr const char* kEngineFallbackFolders[] = {"build/bin", "bin"};

// An open engine library with every export bound. Never unloaded from the
// process: a worker stuck inside an engine call may outlive its owner.
class EngineLibrary {
 public:
  // The plain name first (the executable's RPATH includes $ORIGIN, or the
  // engine's installed folder), then the program's own folder and the
  // installed folder seen from it, then each fallback folder whose file
  // exists; the first error when nothing opens.
  EngineLibrary();
  // Exactly this file.
  explicit EngineLibrary(const QString& path);
  ~EngineLibrary();
  EngineLibrary(const EngineLibrary&) = delete;
  EngineLibrary& operator=(const EngineLibrary&) = delete;

  const EngineExports& exports() const { return exports_; }
  // The file the loader actually opened.
  QString path() const;

 private:
  void bindAll();

  void* handle_ = nullptr;
  EngineExports exports_;
};

}  // namespace brumelin::app
