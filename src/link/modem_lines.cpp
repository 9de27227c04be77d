/*
 * Wraps the modem-control ioctls: ENOTTY and EINVAL mean a device without modem lines (nullopt, or
 * nothing done); any other error becomes a PortError with the system's message.
 */
#include "link/modem_lines.h"

#include <sys/ioctl.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "link/trf_port.h"

namespace {
// What a driver without modem-control support answers.
bool NoModemLines(int err) { return err == ENOTTY || err == EINVAL; }
}  // namespace

std::optional<uint32_t> ReadModemLines(int fd) {
  int bits = 0;
  if (ioctl(fd, TIOCMGET, &bits) != 0) {
    if (NoModemLines(errno)) return std::nullopt;
    throw PortError(std::string("cannot read the modem lines: ") + std::strerror(errno));
  }
  uint32_t status = 0;
  // Only CTS and DSR are reported, mapped to the module's own bit constants.
  if (bits & TIOCM_CTS) status |= kModemCts;
  if (bits & TIOCM_DSR) status |= kModemDsr;
  return status;
}

void RaiseDtrRts(int fd) {
  // TIOCMBIS raises only the bits given and leaves the other lines as they are.
  int bits = TIOCM_DTR | TIOCM_RTS;
  if (ioctl(fd, TIOCMBIS, &bits) != 0 && !NoModemLines(errno))
    throw PortError(std::string("cannot raise DTR: ") + std::strerror(errno));
}
