/*
 * Builds the setup and change-log command strings and exchanges as pure functions of their inputs.
 */
#include "transfer/setup_commands.h"

#include <cstdio>

std::string ClockCommand(const LocalMinute& t) {
  // "yyyymmddhhmm": digit k of the text is digits[k - 1].
  char digits[32];
  // Each field is reduced modulo its width, leaving the 12 digits in the order year, month, day,
  // hour, minute.
  std::snprintf(digits, sizeof digits, "%04d%02d%02d%02d%02d", t.year % 10000, t.month % 100,
                t.day % 100, t.hour % 100, t.minute % 100);
  struct Pair {
    char position;
    int digit;  // 1-based position in "yyyymmddhhmm"
  };
  // The digit indices go day (8, 7), month (6, 5), the year's last two digits (4, 3), hour (10, 9)
  // and minute (12, 11), each units digit before its tens digit.
  static constexpr Pair kPairs[10] = {{'6', 8},  {'7', 7}, {'8', 6}, {'9', 5},  {':', 4},
                                      {';', 3},  {'4', 10}, {'5', 9}, {'2', 12}, {'3', 11}};
  // 7 bytes here, plus the 10 pairs of 2 bytes, plus the CR, give kClockCommandLength, which is
  // 28.
  std::string cmd = "\x1Bt11111";
  for (const Pair& p : kPairs) {
    cmd += p.position;
    cmd += digits[p.digit - 1];
  }
  cmd += '\r';
  return cmd;
}

std::string ServicePasswordCommand(const std::string& password) {
  return "\x1B#" + password + "\r\n";
}

std::string MasterResetCommand(const std::string& password) {
  return "\x1B~" + password + "\r\n";
}

CommandExchange FirmwareVersionExchange() {
  return SendAndRead(kFirmwareVersionCommand, ReplyRule::UpTo, kFirmwareVersionReplyLength);
}

CommandExchange CardSerialExchange() {
  return SendAndRead(kCardSerialCommand, ReplyRule::Exactly, kCardSerialReplyLength);
}

CommandExchange FiscalSerialExchange() {
  return SendAndRead(kFiscalSerialCommand, ReplyRule::UpTo, kFiscalSerialReplyLength);
}

CommandExchange ChangeLogExchange() {
  CommandExchange x = SendAndRead(kChangeLogCommand, ReplyRule::Pieces, kChangeLogPiece);
  // Caps a change log that never ends with a short piece at 64 KiB.
  x.limit = kChangeLogMaxBytes;
  return x;
}
