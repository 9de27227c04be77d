/*
 * Keeps the simulator's wire traffic, command lines and printouts in bounded deques under one
 * mutex, optionally echoing each to stderr stamped with seconds since the object was made. wire()
 * and command() notify the condition variable after unlocking, so waitForCommand and waitForWire
 * wake and rescan; printout() does not notify. Readers receive copies taken under the lock.
 */
#include "sim_logs.h"

#include <cstdio>

#include "command_table.h"

double SimLogs::seconds(std::chrono::steady_clock::time_point t) const {
  return std::chrono::duration<double>(t - start_).count();
}

void SimLogs::wire(WireDirection direction, const uint8_t* data, size_t n) {
  // Empty chunks are not logged.
  if (n == 0) return;
  WireEvent ev{std::chrono::steady_clock::now(), direction, std::vector<uint8_t>(data, data + n)};
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Tracing under the lock keeps stderr lines in the same order as the log.
    if (trace_.load(std::memory_order_acquire)) traceWire(ev);
    wireBytes_ += n;
    wire_.push_back(std::move(ev));
    // Drops whole events from the oldest end. One event larger than 16 MiB empties the log, itself
    // included.
    while (wireBytes_ > kMaxWireBytes && !wire_.empty()) {
      wireBytes_ -= wire_.front().bytes.size();
      wire_.pop_front();
    }
  }
  changed_.notify_all();
}

void SimLogs::traceWire(const WireEvent& ev) const {
  // Dropped bytes show as "x>".
  const char* arrow = ev.direction == WireDirection::ToModule     ? "->"
                      : ev.direction == WireDirection::FromModule ? "<-"
                                                                  : "x>";
  std::string hex;
  // Hex for at most the first 64 bytes, then the total count.
  for (size_t i = 0; i < ev.bytes.size() && i < 64; ++i) {
    char b[4];
    std::snprintf(b, sizeof b, "%02X ", ev.bytes[i]);
    hex += b;
  }
  if (ev.bytes.size() > 64) hex += "... (" + std::to_string(ev.bytes.size()) + " bytes)";
  std::fprintf(stderr, "[%9.3f] %s %s\n", seconds(ev.time), arrow, hex.c_str());
}

void SimLogs::command(const std::string& line) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (trace_.load(std::memory_order_acquire)) {
      std::fprintf(stderr, "[%9.3f] %s\n", seconds(std::chrono::steady_clock::now()), line.c_str());
    }
    commands_.push_back(line);
    if (commands_.size() > kMaxLines) commands_.pop_front();
  }
  changed_.notify_all();
}

void SimLogs::printout(const std::string& text) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (trace_.load(std::memory_order_acquire)) {
    std::fprintf(stderr, "[printed]\n%s\n", printable(text).c_str());
  }
  printouts_.push_back(text);
  if (printouts_.size() > kMaxPrintouts) printouts_.pop_front();
}

std::vector<WireEvent> SimLogs::wireLog() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return {wire_.begin(), wire_.end()};
}

std::vector<std::string> SimLogs::commands() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return {commands_.begin(), commands_.end()};
}

std::vector<std::string> SimLogs::printouts() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return {printouts_.begin(), printouts_.end()};
}

// Runs only with mutex_ already held, inside waitForCommand's predicate. An empty prefix matches
// any line.
bool SimLogs::hasCommand(const std::string& prefix) const {
  for (const std::string& line : commands_) {
    if (line.compare(0, prefix.size(), prefix) == 0) return true;
  }
  return false;
}

bool SimLogs::waitForCommand(const std::string& prefix, std::chrono::milliseconds timeout) const {
  std::unique_lock<std::mutex> lock(mutex_);
  // The predicate is tested before waiting, so a command already logged returns true at once. Each
  // wake rescans every stored line.
  return changed_.wait_for(lock, timeout, [&] { return hasCommand(prefix); });
}

bool SimLogs::waitForWire(WireDirection direction, std::chrono::milliseconds timeout) const {
  std::unique_lock<std::mutex> lock(mutex_);
  return changed_.wait_for(lock, timeout, [&] {
    for (const WireEvent& e : wire_) {
      if (e.direction == direction) return true;
    }
    return false;
  });
}

// Does not notify waiters and does not reset start_, so trace times keep counting.
void SimLogs::clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  wire_.clear();
  wireBytes_ = 0;
  commands_.clear();
  printouts_.clear();
}
