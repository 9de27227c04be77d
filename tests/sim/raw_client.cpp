/*
 * Talks to the simulator's pseudo-terminal directly. The constructor opens it non-blocking, makes
 * it raw and sets any integer baud rate through the Linux termios2 ioctls. Writes retry until all
 * bytes are sent or two seconds pass. Reads poll against a deadline, either for a byte count or
 * until the line falls quiet, and exchange is a write followed by a counted read.
 */
#include "raw_client.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

// termios2 lives in a header that clashes with <termios.h>; declare what is needed.
namespace {
// Laid out like the kernel's struct termios2, which carries the input and output speeds as plain
// numbers.
struct Termios2 {
  tcflag_t c_iflag, c_oflag, c_cflag, c_lflag;
  cc_t c_line;
  cc_t c_cc[19];
  speed_t c_ispeed, c_ospeed;
};
constexpr unsigned long kTcGets2 = _IOR('T', 0x2A, Termios2);
constexpr unsigned long kTcSets2 = _IOW('T', 0x2B, Termios2);
constexpr tcflag_t kBother = 0010000;
constexpr tcflag_t kCbaud = 0010017;
using SteadyClock = std::chrono::steady_clock;
}  // namespace

RawClient::RawClient(const std::string& path, int baud) {
  fd_ = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd_ < 0) throw std::runtime_error("open " + path + ": " + std::strerror(errno));
  termios t{};
  tcgetattr(fd_, &t);
  cfmakeraw(&t);
  tcsetattr(fd_, TCSANOW, &t);
  setBaud(baud);
}

RawClient::~RawClient() {
  if (fd_ >= 0) ::close(fd_);
}

void RawClient::setBaud(int baud) {
  Termios2 t{};
  if (ioctl(fd_, kTcGets2, &t) != 0) throw std::runtime_error("TCGETS2 failed");
  // Clearing the CBAUD bits and setting BOTHER makes the driver use c_ispeed and c_ospeed as the
  // literal rate, so a non-standard value such as 12345 works as well as 57600.
  t.c_cflag = (t.c_cflag & ~kCbaud) | kBother;
  t.c_ispeed = t.c_ospeed = static_cast<speed_t>(baud);
  if (ioctl(fd_, kTcSets2, &t) != 0) throw std::runtime_error("TCSETS2 failed");
}

void RawClient::write(const std::vector<uint8_t>& bytes) {
  size_t done = 0;
  auto deadline = SteadyClock::now() + std::chrono::seconds(2);
  while (done < bytes.size() && SteadyClock::now() < deadline) {
    ssize_t w = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (w > 0) {
      done += static_cast<size_t>(w);
    } else {
      // With O_NONBLOCK, a full buffer makes write fail instead of block, so the loop waits up to
      // 50 ms for room and then tries again.
      pollfd p{fd_, POLLOUT, 0};
      ::poll(&p, 1, 50);
    }
  }
  if (done < bytes.size()) throw std::runtime_error("write to the simulator stalled");
}

void RawClient::write(const std::string& bytes) { write(bytesOf(bytes)); }

std::vector<uint8_t> RawClient::read(size_t n, std::chrono::milliseconds deadline) {
  std::vector<uint8_t> out;
  auto end = SteadyClock::now() + deadline;
  while (out.size() < n) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - SteadyClock::now()).count();
    if (left <= 0) break;
    pollfd p{fd_, POLLIN, 0};
    // A timeout or an interrupted poll only recomputes the time left. The result may therefore
    // hold fewer than n bytes.
    if (::poll(&p, 1, static_cast<int>(left)) <= 0) continue;
    uint8_t buf[1024];
    ssize_t r = ::read(fd_, buf, std::min(sizeof buf, n - out.size()));
    if (r > 0) out.insert(out.end(), buf, buf + r);
  }
  return out;
}

std::vector<uint8_t> RawClient::readQuiet(std::chrono::milliseconds quiet, std::chrono::milliseconds deadline) {
  std::vector<uint8_t> out;
  auto end = SteadyClock::now() + deadline;
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - SteadyClock::now()).count();
    if (left <= 0) break;
    pollfd p{fd_, POLLIN, 0};
    // Each wait lasts the shorter of the quiet gap and the time left, so the first silent gap ends
    // the read.
    if (::poll(&p, 1, static_cast<int>(std::min<long long>(left, quiet.count()))) <= 0) break;
    uint8_t buf[1024];
    ssize_t r = ::read(fd_, buf, sizeof buf);
    if (r > 0) out.insert(out.end(), buf, buf + r);
  }
  return out;
}

std::vector<uint8_t> RawClient::exchange(const std::string& command, size_t n, std::chrono::milliseconds deadline) {
  write(command);
  return read(n, deadline);
}

void RawClient::purge() { tcflush(fd_, TCIOFLUSH); }

std::vector<uint8_t> bytesOf(const std::string& s) { return {s.begin(), s.end()}; }
std::string textOf(const std::vector<uint8_t>& b) { return {b.begin(), b.end()}; }
