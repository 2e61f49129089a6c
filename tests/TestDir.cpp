/*
 * Changes the current directory of the whole process, so objects alive together must end in the
 * reverse order of their making.
 */
#include "TestDir.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace mixora::testing {

TempCurrentDir::TempCurrentDir() {
  std::filesystem::path base = std::filesystem::temp_directory_path() / "mixora-test-XXXXXX";
  // mkdtemp writes the chosen name over the X's, so it needs a writable string.
  std::string pattern = base.string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
  previous_ = std::filesystem::current_path().string();
  std::filesystem::current_path(path_);
}

TempCurrentDir::~TempCurrentDir() {
  std::error_code ec;
  std::filesystem::current_path(previous_, ec);
  // A test may have taken the owner's rights away; without them remove_all could not list or empty
  // the directory.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path_, ec);
}

void TempCurrentDir::Write(const std::string& name, const std::string& bytes) const {
  std::ofstream out(path_ + "/" + name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string TempCurrentDir::Read(const std::string& name, bool* exists) const {
  std::ifstream in(path_ + "/" + name, std::ios::binary);
  // Tells an empty file from one that cannot be opened, since both return an empty string.
  if (exists) *exists = static_cast<bool>(in);
  if (!in) return {};
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace mixora::testing
