/*
 * Reads the tool's bytes one at a time through a state machine. ESC starts a prefix that is
 * matched against the table, and the matched entry decides whether the command is already complete
 * or waits for CR-terminated fields, a frame of fixed length, or a receipt ending in ESC e.
 * dispatch hands the finished CommandCall to Events::onCommand, and a non-null return arms that
 * entry as the next frame. feed drops a half-read command when more than the frame gap has passed
 * since the last feed or touch.
 */
#include "command_parser.h"

namespace {
constexpr uint8_t kEsc = 0x1B;
constexpr uint8_t kCr = 0x0D;
constexpr uint8_t kLf = 0x0A;
constexpr size_t kMaxPrefix = 8;
}  // namespace

CommandParser::CommandParser(const CommandTable* table, std::chrono::milliseconds frameGap)
    : table_(table), gap_(frameGap) {}

void CommandParser::reset() {
  state_ = State::Idle;
  prefix_.clear();
  entry_ = nullptr;
  fields_.clear();
  current_.clear();
  escSeen_ = false;
}

void CommandParser::feed(const uint8_t* data, size_t n, TimePoint now, Events& events) {
  // The gap is checked once per chunk, before its bytes, so a pause is seen only between calls to
  // feed.
  if (state_ != State::Idle && now - last_ > gap_) {
    abandon("incomplete", events);
  }
  last_ = now;
  for (size_t i = 0; i < n; ++i) step(data[i], events);
}

void CommandParser::startPrefix() {
  state_ = State::Prefix;
  prefix_.clear();
  entry_ = nullptr;
  fields_.clear();
  current_.clear();
  escSeen_ = false;
}

void CommandParser::abandon(const std::string& why, Events& events) {
  // Names the command by its entry once one has matched, otherwise by the prefix bytes read so
  // far. Nothing is reported when the parser is already Idle.
  std::string what = entry_ ? entry_->name : "ESC " + printable(prefix_);
  if (state_ != State::Idle) events.onDiscard(why + " " + what);
  reset();
}

void CommandParser::step(uint8_t b, Events& events) {
  switch (state_) {
    case State::Idle:
      // Line noise, stray CR/LF after a command, keys typed in a terminal: nothing to do.
      if (b == kEsc) startPrefix();
      return;

    case State::Prefix:
      matchPrefix(b, events);
      return;

    case State::Fields:
      // An ESC inside the arguments drops the pending command and starts a new one from this byte.
      if (b == kEsc) {
        abandon("incomplete", events);
        startPrefix();
      } else if (b == kLf) {
        // Part of a CR LF terminator; never part of an argument.
      } else if (b == kCr) {
        fields_.push_back(std::move(current_));
        current_.clear();
        // Dispatch happens on the fieldCount-th CR; a CR with nothing before it still counts as a
        // field.
        if (static_cast<int>(fields_.size()) >= entry_->fieldCount) dispatch(events);
      } else if (current_.size() >= entry_->maxArg) {
        // The rest of the argument is ignored in Idle up to the next ESC.
        abandon("argument too long for", events);
      } else {
        current_.push_back(static_cast<char>(b));
      }
      return;

    case State::Frame:
      // Only the first byte is tested against frameFirst. A byte that fails is run again from
      // Idle, where anything except ESC is dropped.
      if (current_.empty() && entry_->frameFirst.find(static_cast<char>(b)) == std::string::npos) {
        // Not the frame we waited for (the tool gave up on it): read it as a new command.
        reset();
        step(b, events);
        return;
      }
      current_.push_back(static_cast<char>(b));
      // A frame is complete after exactly maxArg bytes; no terminator is looked for.
      if (current_.size() >= entry_->maxArg) dispatch(events);
      return;

    case State::Receipt:
      if (b == kEsc) {
        // ESC ESC stores one ESC and leaves escSeen_ set, so ESC ESC e ends the receipt with one
        // ESC in the body. ESC followed by another byte keeps both bytes.
        if (escSeen_) current_.push_back(static_cast<char>(kEsc));
        escSeen_ = true;
      } else if (escSeen_) {
        escSeen_ = false;
        if (b == 'e') {
          dispatch(events);
          return;
        }
        current_.push_back(static_cast<char>(kEsc));
        current_.push_back(static_cast<char>(b));
      } else {
        current_.push_back(static_cast<char>(b));
      }
      // The limit is checked after the byte is appended, so a body of exactly maxArg bytes still
      // passes. A longer one is dropped and the rest is skipped up to ESC e.
      if (current_.size() > entry_->maxArg) {
        events.onDiscard("too long " + entry_->name);
        state_ = State::SkipReceipt;
        current_.clear();
        escSeen_ = false;
      }
      return;

    case State::SkipReceipt:
      // Any ESC directly followed by e ends the skipping, wherever it occurs in the dropped bytes.
      if (escSeen_ && b == 'e') {
        reset();
        return;
      }
      escSeen_ = (b == kEsc);
      return;
  }
}

void CommandParser::matchPrefix(uint8_t b, Events& events) {
  prefix_.push_back(static_cast<char>(b));
  const CommandEntry* exact = nullptr;
  bool longer = false;
  for (const CommandEntry& entry : *table_) {
    // Frame entries have an empty prefix and can never match here.
    if (entry.prefix.empty()) continue;
    if (entry.prefix == prefix_) {
      exact = &entry;
    } else if (entry.prefix.size() > prefix_.size() && entry.prefix.compare(0, prefix_.size(), prefix_) == 0) {
      longer = true;
    }
  }
  // An exact match is taken at once. 'C' alone matches nothing exactly but starts "CB", "Cb" and
  // "CD", so the parser waits for another byte.
  if (exact) {
    begin(exact, events);
  } else if (!longer || prefix_.size() >= kMaxPrefix) {
    events.onDiscard("unknown ESC " + printable(prefix_));
    reset();
    if (b == kEsc) startPrefix();
  }
}

void CommandParser::begin(const CommandEntry* entry, Events& events) {
  entry_ = entry;
  fields_.clear();
  current_.clear();
  escSeen_ = false;
  switch (entry->kind) {
    case ArgKind::None:
      dispatch(events);
      break;
    case ArgKind::Fields:
      // A Fields entry with fieldCount of zero or less is dispatched at once, without arguments.
      state_ = entry->fieldCount > 0 ? State::Fields : State::Idle;
      if (entry->fieldCount <= 0) dispatch(events);
      break;
    case ArgKind::Receipt:
      state_ = State::Receipt;
      break;
    case ArgKind::Frame:
      state_ = State::Frame;
      break;
  }
}

void CommandParser::dispatch(Events& events) {
  CommandCall call;
  call.entry = entry_;
  call.fields = std::move(fields_);
  call.body = std::move(current_);
  // The parser is reset before onCommand, so a frame the handler returns is armed on a clean
  // parser. A nullptr return leaves it Idle.
  reset();
  const CommandEntry* next = events.onCommand(call);
  if (next) {
    entry_ = next;
    state_ = State::Frame;
  }
}
