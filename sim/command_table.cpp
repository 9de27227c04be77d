/*
 * Maps the bytes after ESC to a handler and its argument shape in the firmware's table. The file
 * also holds helpers that render raw bytes and a parsed command as command-log text. The parser
 * enforces each maxArg as a per-field byte limit, and all receipts share the 4096-byte limit.
 */
#include "command_table.h"

#include "command_handlers.h"

namespace {
// Used for the service password and the master-reset argument.
constexpr size_t kTextArg = 32;
constexpr size_t kNumberArg = 10;
constexpr size_t kReceiptMax = 4096;
}  // namespace

// Prefix bytes after ESC -> handler. Arguments: how many CR-terminated fields, how long.
const CommandTable& firmwareCommands() {
  // This is a function-local static, built on the first call and kept until program end, so
  // pointers into it stay valid. "dYes" needs all four bytes after ESC before the closing runs.
  // "CB" and "CD" allow 8 + 10 = 18 bytes per field.
  static const CommandTable table{
      {"i", "ESC i", ArgKind::None, 0, 0, "", onIdentify},
      {"@", "ESC @", ArgKind::None, 0, 0, "", onCardQuery},
      {"R", "ESC R", ArgKind::None, 0, 0, "", onReadRequest},
      {"S", "ESC S", ArgKind::None, 0, 0, "", onWriteRequest},
      {"I", "ESC I", ArgKind::None, 0, 0, "", onInfo},
      {"E", "ESC E", ArgKind::None, 0, 0, "", onIgnoredEnd},
      {"Q", "ESC Q", ArgKind::None, 0, 0, "", onLastDocument},
      {"dYes", "ESC d Yes", ArgKind::None, 0, 0, "", onDailyClosing},
      {"x", "ESC x", ArgKind::None, 0, 0, "", onXReport},
      {"D", "ESC D", ArgKind::None, 0, 0, "", onLastClosingCopy},
      {"c", "ESC c", ArgKind::None, 0, 0, "", onLastReceiptCopy},
      {"CB", "ESC C B", ArgKind::Fields, 1, 8 + kNumberArg, "", onCopyByDate},
      {"Cb", "ESC C b", ArgKind::Fields, 2, kNumberArg, "", onCopyByClosing},
      {"CD", "ESC C D", ArgKind::Fields, 1, 8 + kNumberArg, "", onClosingCopy},
      {"Xd", "ESC X d", ArgKind::Fields, 2, kNumberArg, "", onIntervalReport},
      {"XP", "ESC X P", ArgKind::Fields, 2, kNumberArg, "", onIntervalReport},
      {"XD", "ESC X D", ArgKind::Fields, 2, kNumberArg, "", onIntervalReport},
      {"XS", "ESC X S", ArgKind::Fields, 2, kNumberArg, "", onIntervalReport},
      {"b", "ESC b", ArgKind::Receipt, 0, kReceiptMax, "", onReceipt},
      {"V", "ESC V", ArgKind::Receipt, 0, kReceiptMax, "", onReceipt},
      {"v", "ESC v", ArgKind::Receipt, 0, kReceiptMax, "", onReceipt},
      {"!v", "ESC ! v", ArgKind::None, 0, 0, "", onFirmwareVersion},
      {"!I", "ESC ! I", ArgKind::None, 0, 0, "", onPromSerial},
      {"t", "ESC t", ArgKind::Fields, 1, 25, "", onSetClock},
      {"!M", "ESC ! M", ArgKind::None, 0, 0, "", onReadCurrency},
      {"+M", "ESC + M", ArgKind::Fields, 1, 16, "", onWriteCurrency},
      {"!z", "ESC ! z", ArgKind::None, 0, 0, "", onReadRounding},
      {"+z", "ESC + z", ArgKind::Fields, 2, 12, "", onWriteRounding},
      {"+d", "ESC + d", ArgKind::Fields, 6, 3, "", onWriteVat},
      {"+D", "ESC + D", ArgKind::Fields, 1, 1, "", onWriteVatRounding},
      {"l", "ESC l", ArgKind::Fields, 1, 16, "", onAreaChanged},
      {"#", "ESC #", ArgKind::Fields, 1, kTextArg, "", onServicePassword},
      {"~", "ESC ~", ArgKind::Fields, 1, kTextArg, "", onMasterReset},
      {"g", "ESC g", ArgKind::None, 0, 0, "", onChangeLog},
  };
  return table;
}

std::string printable(std::string_view bytes) {
  std::string out;
  for (char c : bytes) {
    auto b = static_cast<unsigned char>(c);
    // '~' is escaped as well, because it delimits the codes. For example, ESC CR becomes
    // "~27~~13~" and '~' becomes "~126~".
    if (b >= 0x20 && b < 0x7F && b != '~') {
      out.push_back(c);
    } else {
      out += "~" + std::to_string(b) + "~";
    }
  }
  return out;
}

std::string defaultLogLine(const CommandCall& call) {
  std::string line = call.entry->name;
  for (const std::string& f : call.fields) {
    // Empty fields are left out, so "ESC C b" with the fields "" and "5" logs as "ESC C b 5".
    if (f.empty()) continue;
    line += " ";
    line += printable(f);
  }
  return line;
}
