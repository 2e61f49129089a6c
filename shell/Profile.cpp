#include "shell/Profile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

namespace mixora {
namespace {

constexpr size_t kBlockSize = 64 * 1024;

bool IsBlank(unsigned char c) { return c == ' ' || c == '\t'; }
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
unsigned char FoldCase(unsigned char c) { return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Compares a name arriving byte by byte (leading blanks already skipped) with
// a trimmed target, ignoring ASCII case and the name's trailing blanks and
// tabs, without keeping the name.
class NameMatcher {
 public:
  explicit NameMatcher(std::string_view target) : target_(target) {}

  void Reset() {
    matched_ = 0;
    blanks_ = 0;
    blanksDiffer_ = false;
    failed_ = false;
  }

  void Feed(unsigned char c) {
    if (failed_) return;
    if (IsBlank(c)) {
      // Blanks inside a name must match exactly; blanks at its end are ignored,
      // so a differing run only fails once something follows it.
      size_t at = matched_ + blanks_;
      if (!blanksDiffer_ && at < target_.size() &&
          static_cast<unsigned char>(target_[at]) == c) {
        ++blanks_;
      } else {
        blanksDiffer_ = true;
      }
      return;
    }
    if (blanksDiffer_) {
      failed_ = true;
      return;
    }
    matched_ += blanks_;
    blanks_ = 0;
    if (matched_ < target_.size() &&
        FoldCase(static_cast<unsigned char>(target_[matched_])) == FoldCase(c)) {
      ++matched_;
    } else {
      failed_ = true;
    }
  }

  bool Matches() const { return !failed_ && matched_ == target_.size(); }

 private:
  std::string_view target_;
  size_t matched_ = 0;
  size_t blanks_ = 0;
  bool blanksDiffer_ = false;
  bool failed_ = false;
};

enum class LineKind { Blank, Header, Key, Other };

struct LineInfo {
  uint64_t start = 0;       // offset of the line's first byte
  uint64_t contentEnd = 0;  // offset just past its content, before the line end
  uint64_t end = 0;         // offset just past its line end
  bool hasEnd = false;      // ends in LF or CR LF (only the file's last line may not)
  LineKind kind = LineKind::Blank;
  bool nameMatches = false;  // Header: the section sought; Key: the key sought
  uint16_t number = 0;       // Key: the value's leading digits
};

// Reads a file from its current offset one block at a time and describes it
// one line at a time, whatever the lines' lengths.
class LineScanner {
 public:
  LineScanner(int fd, std::string_view section, std::string_view key)
      : fd_(fd), sectionMatcher_(section), keyMatcher_(key) {}

  // The next line, or false at the end of the file or on a read error.
  bool Next(LineInfo& line) {
    if (failed_ || (pos_ == size_ && eof_)) return false;
    StartLine(line);
    for (;;) {
      if (pos_ == size_) {
        if (!Fill()) {
          if (failed_) return false;
          if (pendingCr_) Content('\r');
          pendingCr_ = false;
          if (offset_ == line.start) return false;  // nothing after the last line end
          line.contentEnd = line.end = offset_;
          line.hasEnd = false;
          FinishLine(line);
          return true;
        }
      }
      unsigned char c = static_cast<unsigned char>(buffer_[pos_++]);
      ++offset_;
      if (c == '\n') {
        line.end = offset_;
        line.contentEnd = offset_ - (pendingCr_ ? 2 : 1);
        line.hasEnd = true;
        pendingCr_ = false;
        FinishLine(line);
        return true;
      }
      if (pendingCr_) {
        pendingCr_ = false;
        Content('\r');
      }
      if (c == '\r') {
        pendingCr_ = true;
      } else {
        Content(c);
      }
    }
  }

  bool Failed() const { return failed_; }

 private:
  enum class State { Lead, HeaderLead, HeaderName, Ignore, KeyName, ValueLead, Digits };

  bool Fill() {
    if (eof_) return false;
    for (;;) {
      ssize_t n = read(fd_, buffer_, sizeof buffer_);
      if (n > 0) {
        pos_ = 0;
        size_ = static_cast<size_t>(n);
        return true;
      }
      if (n == 0) {
        eof_ = true;
        return false;
      }
      if (errno != EINTR) {
        failed_ = true;
        return false;
      }
    }
  }

  void StartLine(LineInfo& line) {
    line = LineInfo{};
    line.start = offset_;
    state_ = State::Lead;
    sectionMatcher_.Reset();
    keyMatcher_.Reset();
  }

  void Content(unsigned char c) {
    switch (state_) {
      case State::Lead:
        if (IsBlank(c)) return;
        if (c == '[') {
          kind_ = LineKind::Header;
          state_ = State::HeaderLead;
        } else {
          kind_ = LineKind::Other;  // a key line once its '=' turns up
          state_ = State::KeyName;
          Content(c);
        }
        return;
      case State::HeaderLead:
        if (IsBlank(c)) return;
        state_ = State::HeaderName;
        [[fallthrough]];
      case State::HeaderName:
        if (c == ']') {
          state_ = State::Ignore;
        } else {
          sectionMatcher_.Feed(c);
        }
        return;
      case State::KeyName:
        if (c == '=') {
          kind_ = LineKind::Key;
          state_ = State::ValueLead;
        } else {
          keyMatcher_.Feed(c);
        }
        return;
      case State::ValueLead:
        if (IsBlank(c)) return;
        state_ = State::Digits;
        [[fallthrough]];
      case State::Digits:
        if (IsDigit(c)) {
          number_ = static_cast<uint16_t>(number_ * 10u + (c - '0'));
        } else {
          state_ = State::Ignore;
        }
        return;
      case State::Ignore:
        return;
    }
  }

  void FinishLine(LineInfo& line) {
    line.kind = state_ == State::Lead ? LineKind::Blank : kind_;
    if (line.kind == LineKind::Header) line.nameMatches = sectionMatcher_.Matches();
    if (line.kind == LineKind::Key) {
      line.nameMatches = keyMatcher_.Matches();
      line.number = number_;
    }
    number_ = 0;
  }

  int fd_;
  NameMatcher sectionMatcher_;
  NameMatcher keyMatcher_;
  char buffer_[kBlockSize];
  size_t pos_ = 0;
  size_t size_ = 0;
  uint64_t offset_ = 0;
  bool eof_ = false;
  bool failed_ = false;
  bool pendingCr_ = false;
  State state_ = State::Lead;
  LineKind kind_ = LineKind::Blank;
  uint16_t number_ = 0;
};

// What the file holds for one key of one section.
struct Lookup {
  bool sectionFound = false;
  bool keyFound = false;
  LineInfo keyLine;                // when keyFound
  uint64_t afterLastNonBlank = 0;  // when sectionFound: end of the section's last non-blank line
  bool lastNonBlankHasEnd = true;
};

// Scans until the key is found or the section is left. False on a read error.
bool Find(int fd, std::string_view section, std::string_view key, Lookup& found) {
  auto scanner = std::make_unique<LineScanner>(fd, section, key);
  LineInfo line;
  bool inSection = false;
  while (scanner->Next(line)) {
    if (line.kind == LineKind::Header) {
      if (inSection) return true;  // the section ended without the key
      if (line.nameMatches) {
        found.sectionFound = inSection = true;
        found.afterLastNonBlank = line.end;
        found.lastNonBlankHasEnd = line.hasEnd;
      }
      continue;
    }
    if (!inSection) continue;
    if (line.kind == LineKind::Key && line.nameMatches) {
      found.keyFound = true;
      found.keyLine = line;
      return true;
    }
    if (line.kind != LineKind::Blank) {
      found.afterLastNonBlank = line.end;
      found.lastNonBlankHasEnd = line.hasEnd;
    }
  }
  return !scanner->Failed();
}

// Opens an existing file for reading without ever blocking (a FIFO in the
// file's place), refusing anything but a regular file.
int OpenRegularForRead(const char* path, struct stat& st) {
  int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return -1;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    errno = EINVAL;  // anything but "missing"
    return -1;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool PreadAll(int fd, char* data, size_t size, uint64_t offset) {
  while (size > 0) {
    ssize_t n = pread(fd, data, size, static_cast<off_t>(offset));
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
    offset += static_cast<uint64_t>(n);
  }
  return true;
}

// Copies bytes [from, to) of `in` to `out`; to the end of `in` when `toEnd`.
bool CopyRange(int in, uint64_t from, uint64_t to, bool toEnd, int out) {
  auto block = std::make_unique<char[]>(kBlockSize);
  while (toEnd || from < to) {
    size_t want =
        toEnd ? kBlockSize : static_cast<size_t>(std::min<uint64_t>(kBlockSize, to - from));
    ssize_t n = pread(in, block.get(), want, static_cast<off_t>(from));
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) return toEnd;  // the file ended early unless copying to its end
    if (!WriteAll(out, block.get(), static_cast<size_t>(n))) return false;
    from += static_cast<uint64_t>(n);
  }
  return true;
}

bool ValidEntry(std::string_view section, std::string_view key, std::string_view value) {
  auto hasLineBreak = [](std::string_view s) { return s.find_first_of("\r\n") != s.npos; };
  if (hasLineBreak(section) || hasLineBreak(key) || hasLineBreak(value)) return false;
  if (section.find(']') != section.npos) return false;
  if (key.find('=') != key.npos) return false;
  std::string_view trimmedKey = Trim(key);
  return trimmedKey.empty() || trimmedKey.front() != '[';
}

// The file a write replaces: the target of a symbolic link, so that the link
// stays. Empty when the path is a link that leads nowhere.
std::string TargetPath(const char* path) {
  if (char* resolved = realpath(path, nullptr)) {
    std::string target = resolved;
    free(resolved);
    return target;
  }
  struct stat st;
  if (lstat(path, &st) == 0 && S_ISLNK(st.st_mode)) return {};
  return path;
}

void SyncDirectoryOf(const std::string& path) {
  size_t slash = path.rfind('/');
  std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

// Makes the temporary file with O_EXCL, so that nothing already at its name (a
// directory, a link, another hard link of some file) is written through. A
// regular file left there by an interrupted write is removed first.
int CreateTemporary(const std::string& tempPath, mode_t mode) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    int fd = open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
    struct stat st;
    if (lstat(tempPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    if (unlink(tempPath.c_str()) != 0) return -1;
  }
  return -1;
}

// A file is replaced only where it could have been written in place: the
// rename would otherwise get round a file marked read-only (no write bit for
// anyone, which holds for every user) or one this user may not write.
bool MayWrite(const std::string& path, const struct stat& st) {
  if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return false;
  return faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

}  // namespace

uint16_t GetPrivateProfileInt(const char* section, const char* key, int defaultValue,
                              const char* path) {
  const auto fallback = static_cast<uint16_t>(defaultValue);
  if (section == nullptr || key == nullptr || path == nullptr) return fallback;
  struct stat st;
  int fd = OpenRegularForRead(path, st);
  if (fd < 0) return fallback;
  Lookup found;
  bool ok = Find(fd, Trim(section), Trim(key), found);
  close(fd);
  return ok && found.keyFound ? found.keyLine.number : fallback;
}

bool WritePrivateProfileString(const char* section, const char* key, const char* value,
                               const char* path) {
  if (section == nullptr || key == nullptr || value == nullptr || path == nullptr) return false;
  if (!ValidEntry(section, key, value)) return false;
  const std::string target = TargetPath(path);
  if (target.empty()) return false;

  const std::string entry = std::string(key) + "=" + value;
  // What goes in: `insert` at offset `at`, in place of `replaced` bytes.
  std::string insert;
  uint64_t at = 0;
  uint64_t replaced = 0;
  mode_t mode = 0666;  // a new file: as the umask allows
  bool restoreMode = false;

  struct stat st;
  int in = OpenRegularForRead(target.c_str(), st);
  if (in < 0) {
    if (errno != ENOENT) return false;  // there but unusable: leave it alone
    insert = "[" + std::string(section) + "]\r\n" + entry + "\r\n";
  } else {
    if (!MayWrite(target, st)) {
      close(in);
      return false;
    }
    Lookup found;
    if (!Find(in, Trim(section), Trim(key), found)) {
      close(in);
      return false;
    }
    if (found.keyFound) {
      at = found.keyLine.start;
      replaced = found.keyLine.contentEnd - found.keyLine.start;
      insert = entry;
      if (replaced == entry.size()) {
        std::string current(entry.size(), '\0');
        if (PreadAll(in, current.data(), current.size(), at) && current == entry) {
          close(in);  // the line already reads so: nothing to change
          return true;
        }
      }
    } else if (found.sectionFound) {
      at = found.afterLastNonBlank;
      if (!found.lastNonBlankHasEnd) insert = "\r\n";
      insert += entry + "\r\n";
    } else {
      at = static_cast<uint64_t>(st.st_size);
      char last = '\n';
      if (at > 0 && !PreadAll(in, &last, 1, at - 1)) {
        close(in);
        return false;
      }
      if (last != '\n') insert = "\r\n";
      insert += "[" + std::string(section) + "]\r\n" + entry + "\r\n";
    }
    mode = st.st_mode & 07777;
    restoreMode = true;
  }

  const std::string tempPath = target + ".tmp";
  int out = CreateTemporary(tempPath, restoreMode ? 0600 : mode);
  if (out < 0) {
    if (in >= 0) close(in);
    return false;
  }
  bool ok = true;
  if (in >= 0) ok = CopyRange(in, 0, at, false, out);
  ok = ok && WriteAll(out, insert.data(), insert.size());
  if (in >= 0) {
    ok = ok && CopyRange(in, at + replaced, 0, true, out);
    close(in);
  }
  if (restoreMode) ok = ok && fchmod(out, mode) == 0;
  ok = ok && fsync(out) == 0;
  ok = close(out) == 0 && ok;
  ok = ok && rename(tempPath.c_str(), target.c_str()) == 0;
  if (!ok) {
    unlink(tempPath.c_str());
    return false;
  }
  SyncDirectoryOf(target);
  return true;
}

}  // namespace mixora
