/*
 * Renders what the module prints as code-page text, 32 columns wide, every line ended by CR LF.
 * Receipts, closings and interval reports start with documentHeader, built from the EEPROM header
 * text, an optional underline and the PROM DKP line. Journaled documents end with documentFooter's
 * date, time and number. columns() lays out each label/amount pair, and openPeriod selects the
 * documents after the last daily closing, which renderClosing totals.
 */
#include "printout.h"

#include <algorithm>
#include <cstdio>

#include "code_page.h"
#include "module_core.h"
#include "module_layout.h"

namespace {
constexpr size_t kWidth = 32;
const char* kCrLf = "\r\n";

// The right side is never cut; the left is cut so that at least one blank separates them. With a
// 7-character right side the left keeps at most 24 characters: a 10-character left gets 15 blanks
// (10+15+7 = 32), and a 30-character left is cut to 24 with one blank. A right side over 30
// characters leaves at most one left character, and the line runs past kWidth.
std::string columns(const std::string& left, const std::string& right) {
  std::string l = left.substr(0, kWidth - std::min(kWidth - 1, right.size() + 1));
  size_t pad = kWidth > l.size() + right.size() ? kWidth - l.size() - right.size() : 1;
  return l + std::string(pad, ' ') + right + kCrLf;
}

// A stored multi-line text (ETX-terminated, lines ended by CR LF) as printed lines.
std::string storedText(const SimMemory& m, size_t address, size_t width) {
  std::string t = m.textAt(address, width, kEtx);
  // Ends an unterminated last line so that whatever follows starts on its own line; empty text
  // adds nothing.
  if (!t.empty() && t.back() != '\n') t += kCrLf;
  return t;
}

char vatLetter(int level) { return static_cast<char>('A' + level - 1); }

std::string documentHeader(const ModuleCore& core) {
  std::string out = storedText(core.eeprom, eeprom::kHeader, 1024);
  uint8_t ch = core.eeprom.at(eeprom::kUnderlineChar);
  // The stored length is clamped to the print width, so a stored 40 prints 32 characters; a zero
  // character or a zero length prints no underline.
  size_t len = std::min<size_t>(core.eeprom.at(eeprom::kUnderlineLength), kWidth);
  if (ch != 0 && len > 0) out += std::string(len, static_cast<char>(ch)) + kCrLf;
  // The DKP line prints only when the PROM byte at kDkp holds the valid marker, and its text
  // starts right after that byte.
  if (core.prom.at(prom::kDkp) == prom::kMarkerValid) {
    out += core.eeprom.textAt(eeprom::kPredDkp, 16, 0) + " " + core.prom.textAt(prom::kDkp + 1, 30, 0) + kCrLf;
  }
  return out;
}

std::string documentFooter(const JournalDoc& doc) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%s %s   c.%u", formatDate(doc.time).c_str(), formatTime(doc.time).c_str(),
                static_cast<unsigned>(doc.number));
  return std::string(buf) + kCrLf;
}

std::string payName(const ModuleCore& core, int slot) {
  // Names sit in 32-byte slots from kPayNames, so slot 3 reads at kPayNames + 64; an empty name
  // falls back to a numbered default.
  std::string n = core.eeprom.textAt(eeprom::kPayNames + 32 * static_cast<size_t>(slot - 1), 32, 0);
  return n.empty() ? "Platidlo " + std::to_string(slot) : n;
}
}  // namespace

std::vector<JournalDoc> openPeriod(const std::vector<JournalDoc>& docs) {
  std::vector<JournalDoc> period;
  for (const JournalDoc& d : docs) {
    // Each daily closing empties the list, so only the documents after the last closing remain and
    // no closing is ever included; with no closing, every document is returned.
    if (d.kind == JournalDoc::DailyClosing) {
      period.clear();
    } else {
      period.push_back(d);
    }
  }
  return period;
}

std::string renderReceipt(const ModuleCore& core, const Receipt& r, const JournalDoc& doc) {
  std::string out = documentHeader(core);
  if (r.opening == 'V') out += utf8ToCp852("VKLAD") + kCrLf;
  if (r.opening == 'v') out += utf8ToCp852("VÝBER") + kCrLf;
  static const char* kKinds[] = {"Storno", "Zľava", "Záporné", "Vrátenie"};
  for (const ReceiptItem& i : r.items) {
    if (i.negative) out += utf8ToCp852(kKinds[i.kind - 'A']) + kCrLf;
    out += columns(i.text, formatCents(i.cents) + " " + vatLetter(i.level));
  }
  if (r.opening == 'b') {
    std::string total = core.eeprom.textAt(eeprom::kTotalText, 32, 0);
    // An explicit ESC k total prints as given; otherwise the items are summed.
    out += columns(total.empty() ? "CENA CELKOM" : total, formatCents(r.hasTotal ? r.totalCents : r.itemSum()));
  }
  for (const ReceiptPayment& p : r.payments) {
    out += columns(payName(core, p.slot), formatCents(p.cents) + (p.label.empty() ? "" : " " + p.label));
  }
  if (r.opening == 'b') {
    auto vat = core.currentVat();
    // Item amounts are summed per VAT level, with level 1 in slot 0. A level whose items cancel
    // out to zero is left off like an unused one. The rate prints as 0 when the core has no
    // current VAT table.
    int64_t perLevel[5] = {};
    for (const ReceiptItem& i : r.items) perLevel[i.level - 1] += i.cents;
    for (int l = 1; l <= 5; ++l) {
      if (perLevel[l - 1] == 0) continue;
      char left[32];
      std::snprintf(left, sizeof left, "DPH %c %d%%", vatLetter(l), vat ? (*vat)[l - 1] : 0);
      out += columns(left, formatCents(perLevel[l - 1]));
    }
    out += storedText(core.eeprom, eeprom::kFooter, 1024);
  }
  return out + documentFooter(doc);
}

std::string renderClosing(const ModuleCore& core, const std::vector<JournalDoc>& period, const JournalDoc& doc,
                          bool daily) {
  std::string out = documentHeader(core);
  if (daily) {
    out += utf8ToCp852("DENNÁ UZÁVIERKA č. ") + std::to_string(doc.closing) + kCrLf;
  } else {
    out += utf8ToCp852("PRIEBEŽNÁ UZÁVIERKA (X)") + kCrLf;
  }
  // Only receipts count as documents and turnover; deposits and withdrawals are summed apart, and
  // any other kind is skipped.
  int receipts = 0;
  int64_t sales = 0, deposits = 0, withdrawals = 0;
  for (const JournalDoc& d : period) {
    if (d.kind == JournalDoc::Receipt) {
      ++receipts;
      sales += d.totalCents;
    } else if (d.kind == JournalDoc::Deposit) {
      deposits += d.totalCents;
    } else if (d.kind == JournalDoc::Withdrawal) {
      withdrawals += d.totalCents;
    }
  }
  out += columns(utf8ToCp852("Počet dokladov"), std::to_string(receipts));
  out += columns("Obrat", formatCents(sales));
  out += columns("Vklady", formatCents(deposits));
  out += columns(utf8ToCp852("Výbery"), formatCents(withdrawals));
  return out + documentFooter(doc);
}

std::string renderCopy(const std::string& text) { return utf8ToCp852("KÓPIA") + kCrLf + text; }

std::string renderInterval(const ModuleCore& core, const std::string& title, const std::string& from,
                           const std::string& to, const std::vector<JournalDoc>& closings) {
  std::string out = documentHeader(core);
  // Carries no document footer, and the from/to values print as received.
  out += utf8ToCp852(title) + kCrLf;
  out += columns("Od", from) + columns("Do", to);
  int64_t sales = 0;
  for (const JournalDoc& z : closings) {
    out += columns(utf8ToCp852("Uzávierka ") + std::to_string(z.closing), formatDate(z.time));
    sales += z.totalCents;
  }
  out += columns("Obrat spolu", formatCents(sales));
  return out;
}

std::string renderInfo(ModuleCore& core) {
  std::vector<JournalDoc> docs = core.journal().documents();
  // Holds the number of the last daily closing in the journal, not a count of closings; it stays 0
  // when there is none.
  uint16_t closings = 0;
  for (const JournalDoc& d : docs) {
    if (d.kind == JournalDoc::DailyClosing) closings = d.closing;
  }
  size_t used = docs.empty() ? 0 : docs.back().textEnd;
  // The version is padded with zeros and cut to four characters, so "12" prints as 1.2.0.0.
  std::string v = (core.firmwareVersion + "0000").substr(0, 4);
  std::string out;
  out += std::string("Firmware: ") + v[0] + "." + v[1] + "." + v[2] + "." + v[3] + kCrLf;
  out += "Vyrobne cislo: " + core.eeprom.textAt(eeprom::kSerial, 32, 0) + kCrLf;
  char fm[32];
  // Five digits with leading zeros, so 42 prints as KR00042.
  std::snprintf(fm, sizeof fm, "KR%05u", static_cast<unsigned>(core.promSerial));
  out += std::string("Fiskalna pamat: ") + fm + (core.activated() ? " aktivovana" : " neaktivovana") + kCrLf;
  out += "Pocet dokladov: " + std::to_string(docs.size()) + kCrLf;
  out += "Pocet uzavierok: " + std::to_string(closings) + kCrLf;
  out += "Pamat pasky: " + std::to_string(used) + "/" + std::to_string(core.journalMemory.size()) + " B" + kCrLf;
  out += "Master reset: " + std::to_string(core.eeprom.at(eeprom::kResetCount)) + kCrLf;
  out += "Datum: " + formatDate(core.clock.now()) + " " + formatTime(core.clock.now()) + kCrLf;
  return out;
}
