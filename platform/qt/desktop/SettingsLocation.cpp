#include "platform/qt/desktop/SettingsLocation.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace mixora::qt {
namespace {

bool MakeOne(const std::string& path, mode_t mode) {
  if (mkdir(path.c_str(), mode) == 0) return true;
  struct stat st {};
  return errno == EEXIST && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Makes the directory and any missing parents.
bool MakeDirectories(const std::string& path, mode_t mode) {
  for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
    if (!MakeOne(path.substr(0, slash), mode)) return false;
  }
  return MakeOne(path, mode);
}

std::string ConfigHome() {
  // A relative XDG_CONFIG_HOME is to be ignored.
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config != nullptr && config[0] == '/') return config;
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] != '/') {
    const passwd* user = getpwuid(getuid());
    home = user != nullptr ? user->pw_dir : nullptr;
  }
  if (home == nullptr || home[0] != '/') return std::string();
  return std::string(home) + "/.config";
}

}  // namespace

std::string SettingsFilePath() {
  const std::string base = ConfigHome();
  // Without any home, a path under a file, which no one can create: the
  // defaults are read and nothing is written anywhere.
  if (base.empty()) return "/dev/null/mixora/Mixora.INI";
  const std::string dir = base + "/mixora";
  MakeDirectories(dir, 0700);
  return dir + "/Mixora.INI";
}

}  // namespace mixora::qt
