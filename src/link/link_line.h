#pragma once
// What the window and the pages may know of the serial line without touching
// it: its name, its speed and whether it is open, read from the port's
// settings under a short lock (no I/O, safe on the user-interface thread);
// and where received bytes go while the FLASH terminal listens. Opening,
// closing and writing are jobs on the exchange worker (transfer/line_jobs.h).
#include <string>

class RxObserver;
class TRFPort;

class LinkLine {
 public:
  // No port (widget tests): no name, speed 0, never open.
  LinkLine() = default;
  explicit LinkLine(TRFPort* port) : port_(port) {}

  std::string PortName() const;
  int BaudRate() const;
  bool IsOpen() const;  // open and its line not lost
  // Every chunk of received bytes goes to receiver from now on; nullptr
  // detaches, after which the monitoring thread no longer calls the old one.
  void AttachReceiver(RxObserver* receiver);

 private:
  TRFPort* port_ = nullptr;
};
