// Settings the module keeps behind commands: currency, rounding, VAT, passwords, change log.
#include <algorithm>
#include <cstdio>

#include "command_handlers.h"
#include "module_core.h"
#include "module_layout.h"

namespace {
// An empty string counts as not a number, so a blank field is refused. Only ASCII '0' to '9' pass,
// which rules out signs, spaces and points.
bool allDigits(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// A decimal number with at most intMax digits before and fracMax after one point.
bool decimal(const std::string& s, size_t intMax, size_t fracMax) {
  // With no point, find gives npos, substr(0, npos) takes the whole string and frac stays empty.
  // "12." is accepted with an empty fraction, ".5" is refused for its empty whole part, and
  // "1.2.3" is refused because its fraction "2.3" holds a point.
  size_t dot = s.find('.');
  std::string whole = s.substr(0, dot);
  std::string frac = dot == std::string::npos ? "" : s.substr(dot + 1);
  return allDigits(whole) && whole.size() <= intMax && frac.size() <= fracMax &&
         (frac.empty() || allDigits(frac));
}

// A reply of the "!" read commands: two length bytes, high first, then the text.
void lengthReply(Exchange& ex, const std::string& text) {
  // The two bytes hold the text length, high byte first: a 300-byte text starts with 0x01, 0x2C.
  std::vector<uint8_t> r(2 + text.size());
  r[0] = static_cast<uint8_t>(text.size() >> 8);
  r[1] = static_cast<uint8_t>(text.size());
  std::copy(text.begin(), text.end(), r.begin() + 2);
  ex.reply(std::move(r));
}

// Only logs the call with a " (refused)" suffix; no reply bytes are queued.
void refuse(Exchange& ex, const CommandCall& call) { ex.log.push_back(defaultLogLine(call) + " (refused)"); }
}  // namespace

void onReadCurrency(ModuleCore& core, const CommandCall& call, Exchange& ex) {
  // When this fault is armed, only a log line is written and no reply is queued, so the tool waits
  // for an answer that never comes.
  if (core.faults.noCurrencyAnswer()) {
    ex.log.push_back(defaultLogLine(call) + " (no answer)");
    return;
  }
  char rate[24];
  // The rate is fixed point with four decimals. For example, 15000 prints as "001.5000", since
  // %03u pads the whole part to at least three digits.
  std::snprintf(rate, sizeof rate, "%03u.%04u", static_cast<unsigned>(core.currency.rate / 10000),
                static_cast<unsigned>(core.currency.rate % 10000));
  // Reply text is the active digit, the dual digit, the rate and CR; active 1, dual 2 and rate
  // 15000 give "12001.5000\r".
  lengthReply(ex, std::to_string(core.currency.active) + std::to_string(core.currency.dual) + rate + "\r");
}

void onWriteCurrency(ModuleCore& core, const CommandCall& call, Exchange& ex) {
  // fields[0] is read unchecked, so the call must carry at least one field.
  const std::string& a = call.fields[0];
  std::string codes = a.substr(0, 2), rate = a.size() > 2 ? a.substr(2) : "";
  // Logged before validation so refused attempts appear too; a refusal then appends to this same
  // entry through log.back().
  ex.log.push_back("ESC + M " + printable(codes) + " " + printable(rate));
  if (codes.size() != 2 || codes[0] < '1' || codes[0] > '6' || codes[1] < '1' || codes[1] > '6' ||
      !decimal(rate, 4, 4)) {
    ex.log.back() += " (refused)";
    return;
  }
  size_t dot = rate.find('.');
  std::string frac = dot == std::string::npos ? "" : rate.substr(dot + 1);
  // Pads the fraction to four digits: rate "1.5" gives frac "5000" and a stored rate of
  // 1*10000+5000 = 15000. The largest accepted value, 9999.9999, gives 99,999,999, which fits in
  // uint32_t.
  frac.resize(4, '0');
  core.currency.active = codes[0] - '0';
  core.currency.dual = codes[1] - '0';
  core.currency.rate = static_cast<uint32_t>(std::stoul(rate.substr(0, dot)) * 10000 + std::stoul(frac));
  core.changeLog.add(core.clock.now(), "Zmena meny");
}

void onReadRounding(ModuleCore& core, const CommandCall&, Exchange& ex) {
  std::string text;
  for (const std::string& v : core.rounding) text += v + "\r\n";
  lengthReply(ex, text);
}

void onWriteRounding(ModuleCore& core, const CommandCall& call, Exchange& ex) {
  const std::string& first = call.fields[0];
  // An empty first field becomes '?', which the range check below refuses.
  char rule = first.empty() ? '?' : first[0];
  // fields[1] is read unchecked, so the call needs at least two fields.
  std::string valid = first.size() > 1 ? first.substr(1) : "", coef = call.fields[1];
  ex.log.push_back("ESC + z " + printable(std::string(1, rule)) + " " + printable(valid) + " " + printable(coef));
  if (rule < '1' || rule > '3' || !decimal(valid, 1, 4) || !decimal(coef, 1, 4)) {
    ex.log.back() += " (refused)";
    return;
  }
  // Each rule owns two adjacent entries, valid then coefficient: rule '2' gives r = 1 and writes
  // rounding[2] and rounding[3], the pairs onReadRounding prints one per line.
  size_t r = static_cast<size_t>(rule - '1');
  core.rounding[2 * r] = valid;
  core.rounding[2 * r + 1] = coef;
  core.changeLog.add(core.clock.now(), std::string("Zmena zaokruhlenia ") + rule);
}

void onWriteVat(ModuleCore& core, const CommandCall& call, Exchange& ex) {
  VatRates rates{};
  // rates starts zeroed, so missing fields leave zero rates. Fields past rates.size() are still
  // validated but then ignored.
  for (size_t i = 0; i < call.fields.size(); ++i) {
    const std::string& f = call.fields[i];
    // Each rate is one or two digits: "5" and "20" pass, while "100" or "" refuse the whole call
    // before anything changes.
    if (!allDigits(f) || f.size() > 2) return refuse(ex, call);
    if (i < rates.size()) rates[i] = static_cast<uint8_t>(std::stoi(f));
  }
  // One timestamp serves both the VAT change and its change-log entry.
  CivilTime now = core.clock.now();
  // A false result leaves no change-log entry and is logged as a full fiscal memory.
  if (!core.changeVat(rates, now)) {
    ex.log.push_back(defaultLogLine(call) + " (fiscal memory full)");
    return;
  }
  char what[64];
  std::snprintf(what, sizeof what, "Zmena DPH %d/%d/%d/%d/%d", rates[0], rates[1], rates[2], rates[3], rates[4]);
  core.changeLog.add(now, what);
}

void onWriteVatRounding(ModuleCore& core, const CommandCall& call, Exchange& ex) {
  const std::string& d = call.fields[0];
  // An empty field returns without any log line or change.
  if (d.empty()) return;  // no level chosen: nothing changes
  if (d.size() != 1 || d[0] < '1' || d[0] > '5') return refuse(ex, call);
  // Digits '1' to '5' are stored as levels 0 to 4.
  core.eeprom.set(eeprom::kRoundingLevel, static_cast<uint8_t>(d[0] - '1'));
  core.changeLog.add(core.clock.now(), "Zmena zaokruhlenia DPH na DPH" + d);
}

void onAreaChanged(ModuleCore& core, const CommandCall& call, Exchange& ex) {
  const std::string& area = call.fields[0];
  if (area == "Platidla") {
    core.changeLog.add(core.clock.now(), "Zmena platidiel");
  } else if (area == "Hlavicka") {
    core.changeLog.add(core.clock.now(), "Zmena hlavicky");
  } else {
    ex.log.push_back(defaultLogLine(call) + " (unknown area)");
  }
}

// The password field is not checked; every call unlocks service access and logs it.
void onServicePassword(ModuleCore& core, const CommandCall&, Exchange&) {
  core.serviceUnlocked = true;
  core.changeLog.add(core.clock.now(), "Servisny pristup");
}

void onMasterReset(ModuleCore& core, const CommandCall& call, Exchange& ex) {
  if (call.fields[0] != core.masterResetPassword) return refuse(ex, call);
  uint8_t n = core.eeprom.at(eeprom::kResetCount);
  // The reset counter saturates at 255 instead of wrapping.
  if (n < 255) core.eeprom.set(eeprom::kResetCount, static_cast<uint8_t>(n + 1));
  core.changeLog.add(core.clock.now(), "Master reset");
}

// The change-log text is sent as is, without the two length bytes that lengthReply adds.
void onChangeLog(ModuleCore& core, const CommandCall&, Exchange& ex) { ex.reply(core.changeLog.text()); }
