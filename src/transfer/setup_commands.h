#pragma once
// Byte strings the setup, backup and change-log pages send to the module.
// Plain C++: every command is a pure function of plain values.
#include <string>

#include "transfer/command_exchange.h"

// The PC's local time to the minute; seconds are never sent.
struct LocalMinute {
  int year = 2000;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
};

inline const std::string kFirmwareVersionCommand = "\x1B!v";  // reply: up to 6 bytes
inline const std::string kCardSerialCommand = "\x1B@";        // reply: exactly 16 bytes
inline const std::string kFiscalSerialCommand = "\x1B!I";     // reply: 2 bytes, then 4 bytes
inline const std::string kChangeLogCommand = "\x1Bg";         // reply: pieces of 10 bytes

constexpr int kFirmwareVersionReplyLength = 6;
constexpr int kCardSerialReplyLength = 16;
constexpr int kFiscalSerialReplyLength = 6;  // 2 bytes the tool skips, then the 4-byte serial
constexpr int kClockCommandLength = 28;
// The module ends its change log with a piece shorter than 10 bytes; one that
// never stops must not hold the tool forever.
constexpr int kChangeLogPiece = 10;
constexpr size_t kChangeLogMaxBytes = 64 * 1024;

// The exchanges of the setup and change-log pages.
CommandExchange FirmwareVersionExchange();  // ESC ! v: whatever arrives of 6 bytes
CommandExchange CardSerialExchange();       // ESC @: 16 bytes
CommandExchange FiscalSerialExchange();     // ESC ! I: up to 6 bytes
CommandExchange ChangeLogExchange();        // ESC g: pieces of 10 until a shorter one

// ESC t "11111", ten position/digit pairs (day, month, year units first, then
// hour and minute), CR. The module takes the century from its own clock.
std::string ClockCommand(const LocalMinute& t);

// ESC # password CR LF: unlocks a protected write (image restore, activation).
std::string ServicePasswordCommand(const std::string& password);
// ESC ~ password CR LF: the master reset; the module judges the password.
std::string MasterResetCommand(const std::string& password);
