// Helpers shared by the fuzz harnesses.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace mixora::fuzz {

// A finding: says what broke and stops, so that libFuzzer keeps the input.
[[noreturn]] inline void Fail(const char* what) {
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}
#define FUZZ_CHECK(condition) \
  do {                         \
    if (!(condition)) ::mixora::fuzz::Fail(#condition); \
  } while (0)

// The harnesses that read or write the game's files work in a fresh folder
// of their own, made the current directory at the first WriteFile for the
// whole run (in memory where /dev/shm is there) and removed when it ends.
inline void EnterScratchFolder() {
  static std::string folder;
  if (!folder.empty()) return;
  const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : (std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp");
  std::string pattern = std::string(base) + "/mixora-fuzz.XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr || chdir(pattern.c_str()) != 0) Fail("cannot make a scratch folder");
  folder = pattern;
  std::atexit([] { std::error_code ignored; std::filesystem::remove_all(folder, ignored); });
}

// Replaces the file `name` of the scratch folder with the bytes.
inline void WriteFile(const char* name, const void* data, size_t size) {
  EnterScratchFolder();
  const int fd = open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) Fail("cannot write a scratch file");
  const char* bytes = static_cast<const char*>(data);
  for (size_t done = 0; done < size;) {
    const ssize_t n = write(fd, bytes + done, size - done);
    if (n <= 0) Fail("cannot write a scratch file");
    done += static_cast<size_t>(n);
  }
  close(fd);
}

// The bytes of the file `name` (none when it is missing).
inline std::string ReadFile(const char* name) {
  std::ifstream in(name, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Takes the input apart: each Next() gives the bytes up to the next NUL (or
// to the end), so that one input carries several texts.
class Pieces {
 public:
  Pieces(const uint8_t* data, size_t size) : rest_(reinterpret_cast<const char*>(data), size) {}
  std::string Next() {
    const size_t end = rest_.find('\0');
    std::string piece(rest_.substr(0, end));
    rest_ = end == std::string_view::npos ? std::string_view() : rest_.substr(end + 1);
    return piece;
  }
  std::string_view Rest() const { return rest_; }

 private:
  std::string_view rest_;
};

}  // namespace mixora::fuzz
