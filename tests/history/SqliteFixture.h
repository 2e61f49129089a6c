// A temporary folder for history files, standard error caught while a test
// needs it, and child processes that write a history until they are killed.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "TestDir.h"
#include "history/Answer.h"

namespace mixora::history::testing {

inline std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Standard error goes to a file from construction until Text().
class CaughtStderr {
 public:
  explicit CaughtStderr(std::string path) : path_(std::move(path)) {
    std::fflush(stderr);
    saved_ = dup(2);
    const int fd = open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    dup2(fd, 2);
    close(fd);
  }
  ~CaughtStderr() { Restore(); }
  std::string Text() {
    Restore();
    return ReadAll(path_);
  }

 private:
  void Restore() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    dup2(saved_, 2);
    close(saved_);
    saved_ = -1;
  }
  std::string path_;
  int saved_ = -1;
};

inline int CountLines(const std::string& text) {
  int n = 0;
  for (char c : text) n += c == '\n';
  return n;
}

// A raw look at a file with SQLite itself.
inline std::string Sql(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  std::string out;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_exec(db, sql.c_str(), [](void* o, int n, char** values, char**) {
      auto* s = static_cast<std::string*>(o);
      for (int i = 0; i < n; ++i) *s += std::string(i ? "|" : "") + (values[i] ? values[i] : "NULL");
      *s += "\n";
      return 0;
    }, &out, nullptr);
  }
  sqlite3_close(db);
  return out;
}

inline void MakeDatabase(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
  sqlite3_free(error);
  sqlite3_close(db);
}

inline AnswerRecord Numbered(int64_t i) {
  AnswerRecord r;
  r.when = 1'800'000'000 + i;
  r.kind = i % 2 == 0 ? Kind::Word : Kind::Sum;
  r.level = static_cast<int>(i % 4);
  r.puzzle = "p" + std::to_string(i);
  r.answer = std::to_string(i);
  r.typed = std::to_string(i);
  r.millis = static_cast<int32_t>(i);
  return r;
}

// A child process running `body`, which writes numbers to a pipe the test reads.
class Child {
 public:
  explicit Child(const std::function<void(int out)>& body) {
    int fds[2];
    if (pipe(fds) != 0) return;
    std::fflush(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[0]);
      body(fds[1]);
      _exit(0);
    }
    close(fds[1]);
    in_ = fds[0];
  }
  ~Child() {
    Kill();
    if (in_ >= 0) close(in_);
  }
  // The next number the child wrote; false at the pipe's end.
  bool Next(int64_t* value) {
    size_t got = 0;
    auto* bytes = reinterpret_cast<char*>(value);
    while (got < sizeof *value) {
      const ssize_t n = read(in_, bytes + got, sizeof *value - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      got += static_cast<size_t>(n);
    }
    return true;
  }
  void Kill() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
  }
  // Waits for the child to end by itself; its exit status.
  int Wait() {
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  bool started() const { return pid_ > 0; }

 private:
  pid_t pid_ = -1;
  int in_ = -1;
};

inline void Send(int out, int64_t value) {
  if (write(out, &value, sizeof value) != static_cast<ssize_t>(sizeof value)) _exit(3);
}

}  // namespace mixora::history::testing
