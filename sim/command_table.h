#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class ModuleCore;
struct CommandEntry;

// One parsed command as the handler gets it.
struct CommandCall {
  const CommandEntry* entry = nullptr;
  std::vector<std::string> fields;  // CR-terminated arguments
  std::string body;                 // a fixed frame, or a receipt up to its ESC e
};

// What a handler makes of a command: replies (each one faults may cut), log lines and
// printouts, and the frame the line is to carry next.
struct Exchange {
  std::vector<std::vector<uint8_t>> replies;
  std::vector<std::string> log;  // empty: the default line (name and arguments)
  bool quiet = false;            // no command-log line at all
  std::vector<std::string> printed;
  const CommandEntry* expect = nullptr;

  void reply(std::vector<uint8_t> bytes) { replies.push_back(std::move(bytes)); }
  void reply(std::string_view text) { replies.emplace_back(text.begin(), text.end()); }
  void ack() { replies.push_back({0x06}); }
  void nak() { replies.push_back({0x15}); }
};

using CommandHandler = void (*)(ModuleCore&, const CommandCall&, Exchange&);

enum class ArgKind {
  None,     // ESC and the prefix are the whole command
  Fields,   // fieldCount CR-terminated arguments of at most maxArg bytes each
  Frame,    // exactly maxArg bytes starting with one of frameFirst (armed by a reply)
  Receipt,  // everything up to ESC e, at most maxArg bytes
};

struct CommandEntry {
  std::string prefix;  // bytes after ESC; empty for frames
  std::string name;    // as the command log shows it, e.g. "ESC + M"
  ArgKind kind = ArgKind::None;
  int fieldCount = 0;
  size_t maxArg = 0;
  std::string frameFirst;
  CommandHandler handler = nullptr;
};

using CommandTable = std::vector<CommandEntry>;

const CommandTable& firmwareCommands();
const CommandTable& bootLoaderCommands();
const CommandEntry& readHeaderFrame();
const CommandEntry& writeBlockFrame();

// Bytes as a person reads them: printable ASCII as is, the rest as ~decimal~.
std::string printable(std::string_view bytes);
// The default command-log line: the name, then each argument.
std::string defaultLogLine(const CommandCall& call);
