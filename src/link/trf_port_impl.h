#pragma once
// State shared by the port (trf_port.cpp) and its monitoring thread (port_monitor.cpp).
#include <atomic>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "link/stop_wait.h"
#include "link/trf_port.h"
#include "link/wire_trace.h"

struct TRFPort::Impl {
  // Settings; read by whichever thread exchanges data, written by the UI thread.
  mutable std::mutex settingsMutex;
  std::string name = "/dev/ttyS0";
  int baud = 9600;
  PortTimeouts timeouts;
  bool dtrDsr = false;
  bool rtsCts = true;
  int inputBufferSize = 3000;
  int outputBufferSize = 3000;
  ModemStatusSource modemSource;
  std::shared_ptr<WireTrace> trace;

  // Open, Close and SetPort one at a time.
  std::mutex lifeMutex;
  std::atomic<int> fd{-1};
  std::atomic<bool> lost{false};

  // Observers. Held while an observer is called, so that removing one waits
  // for a call in progress; recursive so an observer may detach itself.
  std::recursive_mutex observerMutex;
  std::vector<LineObserver*> lineObservers;
  RxObserver* rxObserver = nullptr;

  WakeFd monitorWake;
  std::jthread monitor;
  std::atomic<uint64_t> monitorWakeups{0};

  int RequireFd() const;  // throws PortError when closed
  std::shared_ptr<WireTrace> Trace() const;
  void OpenLocked();
  void CloseLocked();
  void ApplyLine(int fd) const;
  // Lines for the lamps: nullopt on a device without modem lines.
  std::optional<uint32_t> LampLines(int fd);
  void NotifyLines(bool dsr, bool cts);
  // Marks the line lost and tells the observers, once per opening.
  void MarkLost();
};

// Whether a driver error means the device is gone (hang-up, unplugged).
bool IsLineGoneError(int err);

// Body of the monitoring thread of an open port.
void RunPortMonitor(std::stop_token stop, TRFPort::Impl& port, int fd);
