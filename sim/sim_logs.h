#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

enum class WireDirection {
  ToModule,    // bytes from the tool the module took in
  FromModule,  // bytes the module sent
  Dropped,     // bytes from the tool at a speed the module does not listen at
};

struct WireEvent {
  std::chrono::steady_clock::time_point time;
  WireDirection direction;
  std::vector<uint8_t> bytes;
};

// The wire log, the command log and the printouts; written by the module's thread,
// read by anyone (copies under the lock). Bounded: the oldest entries go first.
class SimLogs {
 public:
  static constexpr size_t kMaxWireBytes = 16 * 1024 * 1024;
  static constexpr size_t kMaxLines = 100000;
  static constexpr size_t kMaxPrintouts = 1000;

  void setTrace(bool on) { trace_.store(on, std::memory_order_release); }

  void wire(WireDirection direction, const uint8_t* data, size_t n);
  void command(const std::string& line);
  void printout(const std::string& text);

  std::vector<WireEvent> wireLog() const;
  std::vector<std::string> commands() const;
  std::vector<std::string> printouts() const;
  // True as soon as a command line (logged since the last clear) starts with prefix.
  bool waitForCommand(const std::string& prefix, std::chrono::milliseconds timeout) const;
  // True as soon as the wire log (since the last clear) holds bytes going that way.
  bool waitForWire(WireDirection direction, std::chrono::milliseconds timeout) const;
  void clear();

 private:
  bool hasCommand(const std::string& prefix) const;
  double seconds(std::chrono::steady_clock::time_point t) const;
  void traceWire(const WireEvent& ev) const;

  const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  std::atomic<bool> trace_{false};
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::deque<WireEvent> wire_;
  size_t wireBytes_ = 0;
  std::deque<std::string> commands_;
  std::deque<std::string> printouts_;
};
