#pragma once
// Told of DSR / CTS changes by the port's monitoring thread (both false, the
// lamps dark, on a device without modem lines and when the port closes).
// Called on the monitoring thread: return promptly and never wait for the
// user-interface thread (post the change instead), or Close() and
// RemoveLineObserver() on that thread would wait forever.
class LineObserver {
 public:
  virtual ~LineObserver() = default;
  virtual void LineStateChanged(bool dsr, bool cts) = 0;
  // The line hung up or failed with an I/O error (an adapter pulled out).
  // Told once per opening, on whichever thread noticed: the monitoring
  // thread or the one exchanging data. Same rules: post, never wait.
  virtual void LineLost() {}
};
