#include "ffi/engine_library.h"

#include <dlfcn.h>
#include <link.h>

#include <QDir>
#include <QFileInfo>

namespace brumelin::app {
namespace {

// RTLD_NODELETE: dlclose must never unmap code a detached worker may still run.
void* openLibrary(const QByteArray& path) {
  return dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
}

std::string lastLoaderError() {
  const char* text = dlerror();
  return text ? text : "unknown dynamic loader error";
}

// The program's own folder (the build tree) and the engine's installed folder
// seen from it: the loader looks there for the plain name through the
// program's run path, but not when a sanitizer's dlopen stands in between
// (the run path of the caller counts, and the caller is then the sanitizer).
void* openBesideTheProgram() {
  const QString program = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
  if (program.isEmpty()) return nullptr;
  const QDir programFolder = QFileInfo(program).absoluteDir();
  for (const QString& folder :
       {QStringLiteral("."), QStringLiteral(BRUMELIN_ENGINE_FROM_PROGRAM)}) {
    const QString candidate = programFolder.filePath(folder + '/' + kEngineLibraryName);
    if (!QFileInfo::exists(candidate)) continue;
    if (void* handle = openLibrary(QFile::encodeName(candidate))) return handle;
  }
  return nullptr;
}

void* openFirstFallback() {
  if (void* handle = openBesideTheProgram()) return handle;
  for (const char* folder : kEngineFallbackFolders) {
    const QString candidate = QDir::currentPath() + '/' + folder + '/' + kEngineLibraryName;
    if (!QFileInfo::exists(candidate)) continue;
    if (void* handle = openLibrary(QFile::encodeName(candidate))) return handle;
  }
  return nullptr;
}

}  // namespace

EngineLibrary::EngineLibrary() {
  handle_ = openLibrary(kEngineLibraryName);
  if (!handle_) {
    const std::string plainNameError = lastLoaderError();
    handle_ = openFirstFallback();
    if (!handle_) throw LibraryError(plainNameError);
  }
  bindAll();
}

EngineLibrary::EngineLibrary(const QString& path) {
  handle_ = openLibrary(QFile::encodeName(path));
  if (!handle_) throw LibraryError(lastLoaderError());
  bindAll();
}

EngineLibrary::~EngineLibrary() {
  if (handle_) dlclose(handle_);
}

void EngineLibrary::bindAll() {
  auto bind = [this](auto& field, const char* symbol) {
    dlerror();
    void* address = dlsym(handle_, symbol);
    if (!address) {
      const std::string error = lastLoaderError();
      dlclose(handle_);
      handle_ = nullptr;
      throw LibraryError(error);
    }
    field = reinterpret_cast<std::remove_reference_t<decltype(field)>>(address);
  };
#define BRUMELIN_BIND_EXPORT(field, symbol) bind(exports_.field, #symbol);
#define BRUMELIN_BIND_SETTER(name, ...) bind(exports_.set.name, "brumelin_set_" #name);
  BRUMELIN_ENGINE_EXPORTS(BRUMELIN_BIND_EXPORT, BRUMELIN_BIND_SETTER)
  BRUMELIN_ADDED_EXPORTS(BRUMELIN_BIND_EXPORT)
#undef BRUMELIN_BIND_SETTER
#undef BRUMELIN_BIND_EXPORT
}

QString EngineLibrary::path() const {
  link_map* map = nullptr;
  if (dlinfo(handle_, RTLD_DI_LINKMAP, &map) != 0 || !map) return {};
  return QFile::decodeName(map->l_name);
}

}  // namespace brumelin::app
