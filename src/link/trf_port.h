#pragma once
// The serial port every exchange with the module goes through (termios).
//
// Time-outs keep the meaning of the Windows serial driver's time-outs:
//  - a read of n bytes ends when n bytes arrived, when
//    ReadTotalMultiplier * n + ReadTotalConstant ms have passed since it began,
//    or when more than ReadInterval ms pass between two received bytes
//    (counted only after the first byte); 0 switches a limit off;
//  - a write of n bytes ends when all are handed to the line or after
//    WriteTotalMultiplier * n + WriteTotalConstant ms.
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "link/port_choice.h"
#include "link/line_observer.h"
#include "link/port_timeouts.h"
#include "link/rx_observer.h"

class WireTrace;

// A driver failure (open, configure, queue count, purge, write).
class PortError : public std::runtime_error {
 public:
  explicit PortError(const std::string& what, int code = 0) : std::runtime_error(what), code_(code) {}
  int code() const { return code_; }  // the errno of the failure; 0 when none

 private:
  int code_;
};



constexpr uint32_t kModemCts = 0x10;
constexpr uint32_t kModemDsr = 0x20;

class TRFPort {
 public:
  TRFPort();
  ~TRFPort();
  TRFPort(const TRFPort&) = delete;
  TRFPort& operator=(const TRFPort&) = delete;

  // Throws PortError (code(): EACCES when the user may not open the device,
  // EBUSY when another program holds it); does nothing when open. A port whose
  // line was lost is closed and opened again.
  void Open();
  void Close();  // does nothing when closed
  // Open and its line not lost.
  bool Connected() const;
  // The line hung up or failed with an I/O error since the port was opened.
  bool LineLost() const;

  // Port names are device paths ("/dev/ttyS0"). A new name reopens an open
  // port; when that reopening fails the port stays closed (Connected() false)
  // and the next Open() reports the error. The same name does nothing.
  void SetPort(const std::string& name);
  std::string Port() const;
  // Any positive rate (termios2 BOTHER); takes effect at once on an open port.
  // Setters never throw: a driver that rejects a setting fails the next exchange.
  void SetBaudRate(int rate);
  int BaudRate() const;
  void SetTimeouts(const PortTimeouts& t);
  PortTimeouts Timeouts() const;
  void SetDtrDsrHandshake(bool on);  // ControlDTR handshake + OutDSRFlow
  void SetRtsCtsHandshake(bool on);  // ControlRTS handshake + OutCTSFlow (kernel CRTSCTS)
  bool DtrDsrHandshake() const;
  bool RtsCtsHandshake() const;
  // True when one plain write suffices (the kernel enforces the flow control).
  bool UsePlainWrite() const;

  int InputCount();                         // throws PortError
  int OutputCount();                        // throws PortError
  void ClearBuffer(bool input, bool output);  // throws PortError
  uint32_t ModemStatus();                   // kModemCts | kModemDsr bits; ready when no modem lines

  // Replaces the driver's modem status (tests of lines that never get ready).
  // Called from the writing thread and the monitoring thread: must be thread-safe.
  // An empty function restores the driver's status.
  using ModemStatusSource = std::function<uint32_t()>;
  void SetModemStatusSource(ModemStatusSource source);

  // Driver queue sizes as configured (3000 each). Linux sizes its tty queues
  // itself, so these are recorded only.
  void SetBufferSizes(int input, int output);
  int InputBufferSize() const;
  int OutputBufferSize() const;

  // How many times the monitoring thread has woken since the port opened
  // (lets tests show that an idle port does not poll).
  uint64_t MonitorWakeups() const;

  // Raw driver operations with the time-outs above (used by the primitives below).
  // Both also end early when the calling thread's stop token (thread_stop.h)
  // is triggered, returning what was transferred so far.
  int Read(uint8_t* buffer, int n);         // throws PortError
  int WriteRaw(const uint8_t* data, int n); // throws PortError

  // Every byte read or written from now on also goes to trace (nullptr: no trace).
  void SetWireTrace(std::shared_ptr<WireTrace> trace);
  std::shared_ptr<WireTrace> GetWireTrace() const;

  void AddLineObserver(LineObserver* observer);
  void RemoveLineObserver(LineObserver* observer);
  void AttachRxObserver(RxObserver* observer);  // nullptr detaches

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

int GuardedRead(TRFPort& port, uint8_t* buffer, int n);
int GuardedReadStr(TRFPort& port, std::string& text, int n);
int HandshakeWrite(TRFPort& port, const uint8_t* data, int n);
int HandshakeWriteStr(TRFPort& port, const std::string& text);

// Lists the system's serial ports (device paths), sorted as text.
class PortEnumerator {
 public:
  virtual ~PortEnumerator() = default;
  virtual std::vector<std::string> ports() = 0;  // throws PortError
  // What the port lists offer: ports() sorted as text, then any stable
  // names (links) with the devices they point to. Throws PortError.
  virtual std::vector<PortChoice> choices();
};

// Where the system enumerator looks; tests point it at a fake tree.
struct PortSources {
  std::string sysClassTty = "/sys/class/tty";
  std::string devDir = "/dev";
  std::string byIdDir = "/dev/serial/by-id";
  std::string extraPorts;  // colon-separated paths listed when they exist
};

// /sys/class/tty entries with a device link (ttyS* only for real UARTs) and
// the existing extra paths; choices() adds the by-id links.
std::unique_ptr<PortEnumerator> MakeSysfsPortEnumerator(PortSources sources);

// Default: the real tree, extra paths from KR5100SK_EXTRA_PORTS (colon-separated).
PortEnumerator& SystemPortEnumerator();
void SetPortEnumerator(PortEnumerator* enumerator);  // nullptr restores the system one
// Fills list from the current enumerator, sorted as text; throws PortError.
void EnumComPorts(std::vector<std::string>& list);
// The current enumerator's choices with the configured port kept
// (WithConfiguredPort); throws PortError.
std::vector<PortChoice> EnumPortChoices(const std::string& configured);
// The names a scan probes, one per device: the enumerator's choices and the
// configured port, in that order (DistinctDevices). A list that cannot be
// read counts as empty.
std::vector<std::string> ScanPortNames(PortEnumerator* enumerator, const std::string& configured);
