/*
 * Reads the service password's first line from standard input, from a terminal with echo off, or
 * from a file. For a file, the permissions of the opened descriptor are checked. A file that
 * others may read is refused with an explanatory text, unless it is standard input under another
 * name. ReadPasswordLine does the reading in all three cases.
 */
#include "service/password_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

std::optional<std::string> ReadPasswordLine(std::FILE* in) {
  std::string line;
  bool any = false;
  // At most kMaxPasswordBytes bytes are read, the newline included. A longer line is cut, and the
  // rest stays in the stream.
  for (size_t i = 0; i < kMaxPasswordBytes; ++i) {
    const int c = std::fgetc(in);
    if (c == EOF) break;
    any = true;
    if (c == '\n') break;
    line.push_back(static_cast<char>(c));
  }
  // An empty stream gives nullopt, while a lone newline gives an empty string.
  if (!any) return std::nullopt;
  // A trailing CR is removed, so files with CR LF line ends read the same.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

namespace {

// Echo off while a person types on the terminal; restored on every path out.
class NoEcho {
 public:
  explicit NoEcho(int fd) : fd_(fd) {
    // On a descriptor that is not a terminal, tcgetattr fails and nothing is changed. The
    // destructor restores the settings only if they were changed.
    if (tcgetattr(fd_, &saved_) != 0) return;
    termios quiet = saved_;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    active_ = tcsetattr(fd_, TCSAFLUSH, &quiet) == 0;
  }
  ~NoEcho() {
    if (active_) tcsetattr(fd_, TCSAFLUSH, &saved_);
  }

 private:
  int fd_;
  termios saved_{};
  bool active_ = false;
};

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

std::string PasswordFileModeRefusal(const std::string& path, unsigned mode) {
  // Only the group and other read bits lead to a refusal. Mode 0640 is refused, while 0600 and
  // 0620 pass.
  if ((mode & (S_IRGRP | S_IROTH)) == 0) return {};
  char octal[8];
  // The mask drops the file-type bits, so 0100644 prints as "0644".
  std::snprintf(octal, sizeof octal, "%04o", mode & 07777);
  return path + ": súbor s heslom môžu čítať aj iní používatelia (práva " + octal +
         "). Súbor s heslom smie čítať len jeho vlastník: chmod 600 " + path +
         ". Do FM sa nič nezapísalo.";
}

std::optional<std::string> ReadPassword(const std::string& path, std::string* refusal) {
  if (path == "-") {
    if (!isatty(STDIN_FILENO)) return ReadPasswordLine(stdin);
    std::fputs("Heslo: ", stderr);
    std::fflush(stderr);
    std::optional<std::string> typed;
    {
      NoEcho quiet(STDIN_FILENO);
      typed = ReadPasswordLine(stdin);
    }
    // The Enter that was typed was not echoed, so the newline is printed here.
    std::fputc('\n', stderr);
    return typed;
  }
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  // Once fdopen succeeds, the FILE owns fd and FileCloser closes it. If fdopen fails, fd is closed
  // by hand.
  std::unique_ptr<std::FILE, FileCloser> file(::fdopen(fd, "rb"));
  if (!file) {
    ::close(fd);
    return std::nullopt;
  }
  // The mode of what was opened, not of what the name meant a moment earlier.
  // Standard input under another name (/dev/stdin) is standard input.
  struct stat st {}, in {};
  if (::fstat(fd, &st) != 0) return std::nullopt;
  const bool isStdin = ::fstat(STDIN_FILENO, &in) == 0 && in.st_dev == st.st_dev && in.st_ino == st.st_ino;
  if (!isStdin) {
    const std::string why = PasswordFileModeRefusal(path, st.st_mode);
    if (!why.empty()) {
      if (refusal) *refusal = why;
      return std::nullopt;
    }
  }
  return ReadPasswordLine(file.get());
}
