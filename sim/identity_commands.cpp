// Who the module is: identity, serial numbers, firmware version, clock, information text.
#include <cstdio>

#include "command_handlers.h"
#include "module_core.h"
#include "module_layout.h"
#include "printout.h"

namespace {
// Appends v as four big-endian bytes, so 123456 (0x0001E240) adds 00 01 E2 40.
void putBe32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (24 - 8 * i)));
}
}  // namespace

// With a fault set, a fixed wrong or short string is sent in place of core.identity and a log line
// says which. With no fault, nothing is logged here, so the simulator writes its default line.
void onIdentify(ModuleCore& core, const CommandCall&, Exchange& ex) {
  switch (core.faults.identity()) {
    case IdentityFault::None:
      ex.reply(core.identity);
      break;
    case IdentityFault::Wrong:
      ex.reply(std::string_view("KR4100-12"));
      ex.log.push_back("ESC i (wrong identity)");
      break;
    case IdentityFault::Short:
      ex.reply(std::string_view("KB5100"));
      ex.log.push_back("ESC i (short identity)");
      break;
  }
}

void onCardQuery(ModuleCore& core, const CommandCall&, Exchange& ex) {
  // With this fault the handler sends no reply at all, so the tool sees only silence.
  if (core.faults.noCardAnswer()) {
    ex.log.push_back("ESC @ (no answer)");
    return;
  }
  // The journal card: its type, serial number (bytes 10..13) and size in KiB.
  std::string type = "EJ-CARD-01";
  std::vector<uint8_t> reply(type.begin(), type.end());
  putBe32(reply, core.cardSerial);
  // The size goes out as a 16-bit big-endian KiB count: 65536 bytes gives 64, sent as 00 40. Only
  // the low 16 bits are kept.
  size_t kib = core.journalMemory.size() / 1024;
  reply.push_back(static_cast<uint8_t>(kib >> 8));
  reply.push_back(static_cast<uint8_t>(kib));
  ex.reply(std::move(reply));
}

void onFirmwareVersion(ModuleCore& core, const CommandCall&, Exchange& ex) {
  // The version is padded with '0' and cut to four characters, so "12" sends "FW1200" and "12345"
  // sends "FW1234".
  ex.reply("FW" + (core.firmwareVersion + "0000").substr(0, 4));
}

void onPromSerial(ModuleCore& core, const CommandCall&, Exchange& ex) {
  std::vector<uint8_t> reply{0x00, 0x04};  // length of what follows
  putBe32(reply, core.promSerial);
  ex.reply(std::move(reply));
}

void onSetClock(ModuleCore& core, const CommandCall& call, Exchange& ex) {
  const std::string& a = call.fields[0];
  // The log line is built before validation, so a refused command is still logged as it was sent:
  // the five-character prefix, then the pairs. A trailing odd character is left out.
  std::string line = "ESC t";
  if (a.size() >= 5) {
    line += " " + printable(a.substr(0, 5));
    for (size_t i = 5; i + 1 < a.size(); i += 2) line += " " + printable(a.substr(i, 2));
  } else {
    line += " " + printable(a);
  }
  // "11111", then ten pairs of a position character and one digit.
  int digit[12] = {};
  bool seen[12] = {};
  // Exactly 25 characters means the prefix plus ten pairs. Since each position may appear only
  // once, a valid call sets every one of the ten digits used below.
  bool ok = a.size() == 25 && a.compare(0, 5, "11111") == 0;
  for (size_t i = 5; ok && i < a.size(); i += 2) {
    static const std::string kPositions = "6789:;4523";
    static const int kDigitOf[] = {7, 6, 5, 4, 3, 2, 9, 8, 11, 10};  // index into yyyymmddhhmm
    size_t p = kPositions.find(a[i]);
    char d = a[i + 1];
    // An unknown position character, a non-digit or a repeated position refuses the whole command.
    if (p == std::string::npos || d < '0' || d > '9' || seen[kDigitOf[p]]) {
      ok = false;
      break;
    }
    seen[kDigitOf[p]] = true;
    digit[kDigitOf[p]] = d - '0';
  }
  CivilTime t;
  if (ok) {
    CivilTime now = core.clock.now();
    // The century is not sent; the module keeps its own.
    t.year = now.year / 100 * 100 + digit[2] * 10 + digit[3];
    t.month = digit[4] * 10 + digit[5];
    t.day = digit[6] * 10 + digit[7];
    t.hour = digit[8] * 10 + digit[9];
    t.minute = digit[10] * 10 + digit[11];
    // This rejects values such as month 13 or 30 February. Seconds stay at the CivilTime default
    // of 0.
    ok = validCivil(t);
  }
  if (!ok) {
    ex.log.push_back(line + " (refused)");
    return;
  }
  // The clock and the change log change only after every check has passed.
  core.clock.set(t);
  core.changeLog.add(t, "Nastavenie casu");
  ex.log.push_back(line);
}

void onInfo(ModuleCore& core, const CommandCall&, Exchange& ex) {
  std::string text = "INFO FM \r\n" + renderInfo(core);
  // The header is 10 bytes, so the reply is the header plus at most 1000 characters of info text.
  ex.reply(text.substr(0, 10 + 1000));
}

// This handler sends no reply; it only logs.
void onIgnoredEnd(ModuleCore&, const CommandCall&, Exchange& ex) {
  ex.log.push_back("ESC E (not in the boot loader)");
}
