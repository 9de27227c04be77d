#include "service/password_input.h"

#include <termios.h>
#include <unistd.h>

#include <memory>

std::optional<std::string> ReadPasswordLine(std::FILE* in) {
  std::string line;
  bool any = false;
  for (size_t i = 0; i < kMaxPasswordBytes; ++i) {
    const int c = std::fgetc(in);
    if (c == EOF) break;
    any = true;
    if (c == '\n') break;
    line.push_back(static_cast<char>(c));
  }
  if (!any) return std::nullopt;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

namespace {

// Echo off while a person types on the terminal; restored on every path out.
class NoEcho {
 public:
  explicit NoEcho(int fd) : fd_(fd) {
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

std::optional<std::string> ReadPassword(const std::string& path) {
  if (path == "-") {
    if (!isatty(STDIN_FILENO)) return ReadPasswordLine(stdin);
    std::fputs("Heslo: ", stderr);
    std::fflush(stderr);
    std::optional<std::string> typed;
    {
      NoEcho quiet(STDIN_FILENO);
      typed = ReadPasswordLine(stdin);
    }
    std::fputc('\n', stderr);
    return typed;
  }
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file) return std::nullopt;
  return ReadPasswordLine(file.get());
}
