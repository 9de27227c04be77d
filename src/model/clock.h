#pragma once
// Where the tool takes "now" from: steady milliseconds for time-outs and the
// PC's local date and time for the clock command, activation dates and the
// clock display. One injectable source, so pages and tests can fix "now".
#include <cstdint>

struct LocalDateTime {
  int year = 1899, month = 12, day = 30;
  int hour = 0, minute = 0, second = 0, millisecond = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual int64_t SteadyMs() const = 0;
  virtual LocalDateTime LocalNow() const = 0;
};

// The system's clocks (steady clock, local time zone).
Clock& SystemClock();
