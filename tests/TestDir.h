// A fresh temporary directory made the current directory for one test, and
// the previous current directory restored afterwards.
#pragma once

#include <string>

namespace mixora::testing {

class TempCurrentDir {
 public:
  TempCurrentDir();
  ~TempCurrentDir();
  TempCurrentDir(const TempCurrentDir&) = delete;
  TempCurrentDir& operator=(const TempCurrentDir&) = delete;

  const std::string& path() const { return path_; }
  // Writes `bytes` to the file `name` in the directory.
  void Write(const std::string& name, const std::string& bytes) const;
  // The file's bytes, or nullopt-like: `exists` false when it is missing.
  std::string Read(const std::string& name, bool* exists = nullptr) const;

 private:
  std::string path_;
  std::string previous_;
};

}  // namespace mixora::testing
