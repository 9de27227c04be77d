#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "command_table.h"

// Turns the byte stream from the tool into commands of a table. Any input is safe: every
// argument is bounded, unknown or torn commands are dropped with a note, and a command left
// incomplete for longer than the frame gap is abandoned.
class CommandParser {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;

  class Events {
   public:
    virtual ~Events() = default;
    // Returns the frame the line carries next (nullptr: back to commands).
    virtual const CommandEntry* onCommand(const CommandCall& call) = 0;
    virtual void onDiscard(const std::string& what) = 0;
  };

  CommandParser(const CommandTable* table, std::chrono::milliseconds frameGap);

  void setTable(const CommandTable* table) { table_ = table; }
  void feed(const uint8_t* data, size_t n, TimePoint now, Events& events);
  // A reply went out: the tool's next bytes are due from now on.
  void touch(TimePoint now) { last_ = now; }
  void reset();
  bool idle() const { return state_ == State::Idle; }

 private:
  enum class State { Idle, Prefix, Fields, Frame, Receipt, SkipReceipt };

  void step(uint8_t b, Events& events);
  void startPrefix();
  void matchPrefix(uint8_t b, Events& events);
  void begin(const CommandEntry* entry, Events& events);
  void dispatch(Events& events);
  void abandon(const std::string& why, Events& events);

  const CommandTable* table_;
  std::chrono::milliseconds gap_;
  TimePoint last_{};
  State state_ = State::Idle;
  std::string prefix_;
  const CommandEntry* entry_ = nullptr;
  std::vector<std::string> fields_;
  std::string current_;
  bool escSeen_ = false;
};
