/*
 * Finds a module relative to the running executable, then opens it and looks up one function by
 * name.
 */
#include "platform/qt/desktop/ModuleFile.h"

#include <dlfcn.h>
#include <unistd.h>

#include <vector>

namespace mixora::qt {

std::string ModuleFile(const char* file) {
  std::vector<char> exe(4096);
  // readlink adds no terminator, so the length it returns is used; on failure the current
  // directory stands in.
  const ssize_t n = readlink("/proc/self/exe", exe.data(), exe.size() - 1);
  std::string folder = ".";
  if (n > 0) {
    folder.assign(exe.data(), static_cast<size_t>(n));
    const size_t slash = folder.rfind('/');
    folder = slash == std::string::npos ? "." : folder.substr(0, slash);
  }
  const std::string beside = folder + "/" + file;
  if (access(beside.c_str(), F_OK) == 0) return beside;
  return folder + "/" MIXORA_BIN_TO_MODULES "/" + file;
}

void* ModuleEntry(const std::string& path, const char* entry, std::string* why) {
  // RTLD_NOW resolves symbols here, so a missing one fails the load rather than a later call.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* error = dlerror();  // names the file
    *why = error != nullptr ? error : path;
    return nullptr;
  }
  return dlsym(handle, entry);
}

}  // namespace mixora::qt
