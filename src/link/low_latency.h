#pragma once
// USB-serial adapters hold back short replies for their latency timer (16 ms
// by default on many), and the block protocol turns the line around three
// times a block. On opening, the port asks the driver for low latency; a
// driver without the request (a pseudo-terminal) is left as it is.
#include <optional>
#include <string>

enum class LowLatency {
  Set,          // the driver took the request
  AlreadyOn,    // it was on before
  Unsupported,  // the driver has no serial settings (TIOCGSERIAL failed)
  Refused,      // the driver read them but did not take the change
};

// TIOCGSERIAL, then TIOCSSERIAL with ASYNC_LOW_LATENCY added when it is not
// on yet. Never throws and touches nothing else of the line.
LowLatency RequestLowLatency(int fd);

// The two driver calls behind RequestLowLatency, replaceable so that tests
// can see the request and play a driver that refuses it. The function gets
// the request (TIOCGSERIAL or TIOCSSERIAL) and a serial_struct.
using SerialInfoIoctl = int (*)(int fd, unsigned long request, void* info);
// nullptr restores the real ioctl; returns the one that was in place.
SerialInfoIoctl SetSerialInfoIoctl(SerialInfoIoctl fn);

// A USB-serial adapter's latency timer: <sysRoot>/bus/usb-serial/devices/<tty>/latency_timer.
struct AdapterLatency {
  int ms = 0;
  std::string file;  // where it is set (as root: echo 1 > file)
};

// The timer of the adapter behind portName, the tty being the device the
// name resolves to (a /dev/serial/by-id link included); nullopt where the
// file does not exist (no USB-serial adapter) or does not hold a number.
std::optional<AdapterLatency> AdapterLatencyTimer(const std::string& portName,
                                                  const std::string& sysRoot = "/sys");
