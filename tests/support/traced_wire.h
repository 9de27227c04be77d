#pragma once
// A wire trace file read back, and the simulator's own wire log, as runs per
// direction, so that a test can hold one against the other. A password in the
// trace ("<heslo: N bajtov>") reads as N bytes of kMaskedByte.
#include <cctype>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "sim_logs.h"

inline constexpr int kMaskedByte = -1;

struct TracedRun {
  bool toModule = false;
  std::vector<int> bytes;
  bool operator==(const TracedRun&) const = default;
};

inline void AppendRun(std::vector<TracedRun>& runs, bool toModule, const std::vector<int>& bytes) {
  if (bytes.empty()) return;
  if (runs.empty() || runs.back().toModule != toModule) runs.push_back({toModule, {}});
  runs.back().bytes.insert(runs.back().bytes.end(), bytes.begin(), bytes.end());
}

// False (and *bad the line) when a line is not "<ms> TX|RX <hex or password>...".
inline bool ReadTraceRuns(const std::string& path, std::vector<TracedRun>& runs, std::string* bad) {
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    double ms = 0;
    std::string way;
    if (!(fields >> ms >> way) || (way != "TX" && way != "RX")) return *bad = line, false;
    std::vector<int> bytes;
    for (std::string token; fields >> token;) {
      if (token == "<heslo:") {
        size_t n = 0;
        std::string unit;
        if (!(fields >> n >> unit) || unit != "bajtov>") return *bad = line, false;
        bytes.insert(bytes.end(), n, kMaskedByte);
      } else if (token.size() == 2 && std::isxdigit(static_cast<unsigned char>(token[0])) &&
                 std::isxdigit(static_cast<unsigned char>(token[1]))) {
        bytes.push_back(std::stoi(token, nullptr, 16));
      } else {
        return *bad = line, false;
      }
    }
    AppendRun(runs, way == "TX", bytes);
  }
  return true;
}

inline std::vector<TracedRun> WireRuns(const std::vector<WireEvent>& log) {
  std::vector<TracedRun> runs;
  for (const WireEvent& ev : log)
    if (ev.direction != WireDirection::Dropped)
      AppendRun(runs, ev.direction == WireDirection::ToModule, std::vector<int>(ev.bytes.begin(), ev.bytes.end()));
  return runs;
}

// The wire with every byte of each "<ESC> command password CR LF" replaced by
// kMaskedByte: what the trace must equal.
inline std::vector<TracedRun> MaskPasswords(std::vector<TracedRun> runs, const std::string& command,
                                            const std::string& password) {
  const std::string frame = "\x1B" + command + password + "\r\n";
  for (TracedRun& run : runs) {
    std::vector<int>& b = run.bytes;
    for (size_t i = 0; i + frame.size() <= b.size(); ++i) {
      bool match = true;
      for (size_t k = 0; k < frame.size() && match; ++k) match = b[i + k] == static_cast<uint8_t>(frame[k]);
      if (!match) continue;
      for (size_t k = 0; k < password.size(); ++k) b[i + 1 + command.size() + k] = kMaskedByte;
    }
  }
  return runs;
}

// "4A 4E ..." for a text, as a trace line would show its bytes.
inline std::string HexOf(const std::string& text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    if (!out.empty()) out += ' ';
    out += kHex[c >> 4];
    out += kHex[c & 0x0F];
  }
  return out;
}
