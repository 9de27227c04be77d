#pragma once
// Line settings of a terminal device through termios2, so that any speed
// (14400 has no B constant) can be set with BOTHER.
#include <cstdint>

struct LineSettings {
  int baud = 9600;
  bool rtsCts = false;  // kernel RTS/CTS flow control (CRTSCTS)
};

// What a line is set to now (read back from the device).
struct LineState {
  int baud = 0;
  bool rtsCts = false;
  bool raw8N1 = false;  // 8 data bits, no parity, 1 stop bit, receiver on, modem status ignored
};

// Raw 8N1 at the given speed; throws PortError when the device rejects it.
void ApplyLineSettings(int fd, const LineSettings& settings);
// Throws PortError when the device is not a terminal.
LineState ReadLineState(int fd);
