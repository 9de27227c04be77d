// Kept apart from <termios.h>: the kernel's termios2 header clashes with it.
#include "link/serial_line.h"

#include <asm/ioctls.h>
#include <asm/termbits.h>
#include <cerrno>
#include <cstring>
#include <string>

#include "link/trf_port.h"

// ioctl is declared by hand rather than through the C library header, keeping the termios
// definitions that header would bring in away from asm/termbits.h.
extern "C" int ioctl(int fd, unsigned long request, ...);

namespace {

struct SpeedCode {
  unsigned code;
  int baud;
};

// For lines whose driver reports a classic B constant instead of BOTHER.
constexpr SpeedCode kSpeeds[] = {
    {B1200, 1200},     {B2400, 2400},     {B4800, 4800},     {B9600, 9600},
    {B19200, 19200},   {B38400, 38400},   {B57600, 57600},   {B115200, 115200},
    {B230400, 230400}, {B460800, 460800}, {B921600, 921600},
};

[[noreturn]] void Fail(const char* what) {
  throw PortError(std::string(what) + ": " + std::strerror(errno));
}

int SpeedOf(const termios2& t) {
  const unsigned code = t.c_cflag & CBAUD;
  // BOTHER means the exact speed is stored in c_ospeed. A classic code is looked up in kSpeeds,
  // and a code not in the table falls back to c_ospeed.
  if (code == BOTHER) return static_cast<int>(t.c_ospeed);
  for (const SpeedCode& s : kSpeeds)
    if (s.code == code) return s.baud;
  return static_cast<int>(t.c_ospeed);
}

}  // namespace

void ApplyLineSettings(int fd, const LineSettings& settings) {
  termios2 t{};
  if (ioctl(fd, TCGETS2, &t) != 0) Fail("cannot read the line settings");
  t.c_iflag = IGNBRK;  // raw: no translation, no software flow control
  t.c_oflag = 0;
  t.c_lflag = 0;
  // Both the output speed code and the input one (shifted by IBSHIFT) are cleared and then set to
  // BOTHER, so c_ispeed and c_ospeed can carry a speed such as 14400.
  t.c_cflag &= ~(CBAUD | (CBAUD << IBSHIFT) | CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
  // CLOCAL ignores the modem status lines, and HUPCL drops the modem control lines on the last
  // close.
  t.c_cflag |= CS8 | CREAD | CLOCAL | HUPCL | BOTHER | (BOTHER << IBSHIFT);
  if (settings.rtsCts) t.c_cflag |= CRTSCTS;
  t.c_ispeed = static_cast<speed_t>(settings.baud);
  t.c_ospeed = static_cast<speed_t>(settings.baud);
  // With VMIN and VTIME at zero, read returns at once with whatever is queued. Reads wait with
  // poll before reading.
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  if (ioctl(fd, TCSETS2, &t) != 0) Fail("cannot set the line");
}

LineState ReadLineState(int fd) {
  termios2 t{};
  if (ioctl(fd, TCGETS2, &t) != 0) Fail("cannot read the line settings");
  LineState s;
  s.baud = SpeedOf(t);
  s.rtsCts = (t.c_cflag & CRTSCTS) != 0;
  // raw8N1 also requires canonical mode, echo and signal characters to be off, not only the 8N1
  // framing bits.
  s.raw8N1 = (t.c_cflag & CSIZE) == CS8 && !(t.c_cflag & (PARENB | CSTOPB)) &&
             (t.c_cflag & (CREAD | CLOCAL)) == (CREAD | CLOCAL) && !(t.c_lflag & (ICANON | ECHO | ISIG));
  return s;
}
