#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "module_clock.h"
#include "sim_faults.h"
#include "sim_logs.h"
#include "sim_options.h"

class ModuleCore;

// The fiscal module (and its boot loader) on a pseudo-terminal. The tool opens portPath()
// as its serial port; tests inspect the memories and the logs while it runs.
class ModuleSimulator {
 public:
  explicit ModuleSimulator(SimOptions o = {});  // opens the port; throws std::runtime_error
  ~ModuleSimulator();                           // stops and joins
  ModuleSimulator(const ModuleSimulator&) = delete;
  ModuleSimulator& operator=(const ModuleSimulator&) = delete;

  std::string portPath() const;  // the pty slave path for the tool; empty while the line is down
  // An adapter pulled out: the port closes (the tool's end hangs up) and the
  // link named by SimOptions::linkPath goes. restoreLine() plugs it back in: a
  // new port under the same link (its pty path may differ). Both wait until
  // done; false when the module thread did not get to it within timeout.
  bool hangUpLine(std::chrono::milliseconds timeout = std::chrono::seconds(2));
  bool restoreLine(std::chrono::milliseconds timeout = std::chrono::seconds(2));
  bool lineUp() const;
  void start();
  void stop();
  bool running() const;

  std::vector<uint8_t> dump(char memory) const;  // 'E', 'P', 'M', 'F'
  // Copies bytes into a memory at offset (what does not fit is left out).
  void load(char memory, const std::vector<uint8_t>& bytes, size_t offset = 0);

  void setListenBaud(int baud);  // 0: answer at any speed
  int listenBaud() const;
  void setPaceOutput(bool on);
  SimFaults& faults();

  std::vector<std::string> commandLog() const;
  // True once a command-log line (since the last clearLogs) starts with prefix.
  bool waitForCommand(const std::string& prefix, std::chrono::milliseconds timeout) const;
  bool waitForWire(WireDirection direction, std::chrono::milliseconds timeout) const;
  void clearLogs();
  std::vector<WireEvent> wireLog() const;
  std::vector<std::string> printLog() const;  // what the module printed, in its code page

  bool inBootLoader() const;
  void setBootLoader(bool on);
  // What the boot loader answers to ESC I (up to 13 characters are read).
  void setBootBanner(std::string banner);
  std::string changeLog() const;
  void setChangeLog(std::string text);
  CivilTime clock() const;
  void setClock(const CivilTime& t);
  // Runs f on the module's state under its lock, for inspection or set-up beyond the above;
  // f must not call back into the simulator (the lock is not recursive).
  void withCore(const std::function<void(ModuleCore&)>& f);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
