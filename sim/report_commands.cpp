// What the module prints: closings, reports, copies from the journal, and receipts.
#include <cstdio>
#include <optional>

#include "command_handlers.h"
#include "module_core.h"
#include "module_layout.h"
#include "printout.h"
#include "receipt.h"

namespace {
// year*10000 + month*100 + day, so keys sort in date order and equal the yyyymmdd values that
// dateDigits returns.
int dateKey(const CivilTime& t) { return t.year * 10000 + t.month * 100 + t.day; }

// Accepts digits only, from one digit up to maxDigits; nine digits always fit in uint32.
std::optional<uint32_t> number(const std::string& s, size_t maxDigits = 9) {
  if (s.empty() || s.size() > maxDigits) return std::nullopt;
  uint32_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + static_cast<uint32_t>(c - '0');
  }
  return v;
}

// yyyymmdd as a date key, when it is a real date.
std::optional<int> dateDigits(const std::string& s) {
  auto v = number(s, 8);
  // Needs exactly eight digits, read as year, month and day, and keeps the date only when
  // validCivil accepts it.
  if (!v || s.size() != 8) return std::nullopt;
  CivilTime t{static_cast<int>(*v / 10000), static_cast<int>(*v / 100 % 100), static_cast<int>(*v % 100)};
  if (!validCivil(t)) return std::nullopt;
  return static_cast<int>(*v);
}

// The one-byte answer of a copy request, with the copies it prints.
void answerCopy(ModuleCore& core, Exchange& ex, const std::string& line, std::vector<std::string> printed) {
  // Fault modes come first. Silent sends nothing and only logs. ZeroFirst sends a 0x00 byte before
  // the normal answer. Nak answers NAK even when copies were found, and then nothing prints.
  const CopyAnswer fault = core.faults.copyAnswer();
  if (fault == CopyAnswer::Silent) {
    ex.log.push_back(line + " (silent fault)");
    return;
  }
  if (fault == CopyAnswer::ZeroFirst) ex.reply(std::vector<uint8_t>{0x00});
  if (fault == CopyAnswer::Nak) {
    ex.nak();
    ex.log.push_back(line + " (NAK fault)");
  } else if (printed.empty()) {
    ex.nak();
    ex.log.push_back(line + " (not found)");
  } else {
    ex.ack();
    ex.log.push_back(line);
    for (auto& p : printed) ex.printed.push_back(std::move(p));
  }
}

std::optional<JournalDoc> lastOf(const std::vector<JournalDoc>& docs, char kind) {
  // Searches from the end, so the newest document of that kind wins.
  for (auto it = docs.rbegin(); it != docs.rend(); ++it) {
    if (it->kind == kind) return *it;
  }
  return std::nullopt;
}

int64_t salesOf(const std::vector<JournalDoc>& docs) {
  int64_t s = 0;
  for (const JournalDoc& d : docs) {
    if (d.kind == JournalDoc::Receipt) s += d.totalCents;
  }
  return s;
}
}  // namespace

void onLastDocument(ModuleCore& core, const CommandCall&, Exchange& ex) {
  Journal j = core.journal();
  std::vector<JournalDoc> docs = j.documents();
  char prefix[16];
  // Only the last five digits of the number appear, so 123456 gives DOC23456; an empty journal
  // gives 0.
  std::snprintf(prefix, sizeof prefix, "DOC%05u\r\n", docs.empty() ? 0u : static_cast<unsigned>(docs.back().number % 100000));
  std::string rest = "\r\n" + (docs.empty() ? std::string("Ziadny doklad\r\n") : j.text(docs.back()));
  // The cut applies only to the text after the prefix.
  ex.reply(std::string(prefix) + rest.substr(0, 10000));
}

void onDailyClosing(ModuleCore& core, const CommandCall&, Exchange& ex) {
  // The period is read before issuing, so the new closing sums only the documents before it. Its
  // total is the receipts' turnover narrowed to int32.
  std::vector<JournalDoc> period = openPeriod(core.journal().documents());
  bool journaled = false;
  ex.printed.push_back(core.issueDocument(
      JournalDoc::DailyClosing, core.clock.now(), static_cast<int32_t>(salesOf(period)),
      [&](const JournalDoc& doc) { return renderClosing(core, period, doc, true); }, &journaled));
  if (!journaled) ex.log.push_back("ESC d Yes (journal full)");
}

void onXReport(ModuleCore& core, const CommandCall&, Exchange& ex) {
  std::vector<JournalDoc> period = openPeriod(core.journal().documents());
  // The report is not journaled; it gets only the current time, and its other fields keep their
  // defaults.
  JournalDoc doc;
  doc.time = core.clock.now();
  ex.printed.push_back(renderClosing(core, period, doc, false));
}

void onLastClosingCopy(ModuleCore& core, const CommandCall&, Exchange& ex) {
  Journal j = core.journal();
  if (auto z = lastOf(j.documents(), JournalDoc::DailyClosing)) {
    ex.printed.push_back(renderCopy(j.text(*z)));
  } else {
    ex.log.push_back("ESC D (no closing)");
  }
}

void onLastReceiptCopy(ModuleCore& core, const CommandCall&, Exchange& ex) {
  Journal j = core.journal();
  if (auto r = lastOf(j.documents(), JournalDoc::Receipt)) {
    ex.printed.push_back(renderCopy(j.text(*r)));
  } else {
    ex.log.push_back("ESC c (no receipt)");
  }
}

void onCopyByDate(ModuleCore& core, const CommandCall& call, Exchange& ex) {
  const std::string& a = call.fields[0];
  // The field is eight date digits followed by the document number.
  std::string date = a.substr(0, 8), num = a.size() > 8 ? a.substr(8) : "";
  std::string line = "ESC C B " + printable(date) + " " + printable(num);
  auto day = dateDigits(date);
  auto n = number(num);
  std::vector<std::string> printed;
  if (day && n) {
    Journal j = core.journal();
    for (const JournalDoc& d : j.documents()) {
      if (d.kind == JournalDoc::DailyClosing || dateKey(d.time) != *day) continue;
      // Number 9999 prints every non-closing document of that day.
      if (*n == 9999 || d.number == *n) printed.push_back(renderCopy(j.text(d)));
    }
  }
  answerCopy(core, ex, line, std::move(printed));
}

void onCopyByClosing(ModuleCore& core, const CommandCall& call, Exchange& ex) {
  auto closing = number(call.fields[0]);
  auto n = number(call.fields[1]);
  std::vector<std::string> printed;
  if (closing && n) {
    Journal j = core.journal();
    for (const JournalDoc& d : j.documents()) {
      // Both the closing the document belongs to and its number must match; closings themselves
      // are skipped.
      if (d.kind != JournalDoc::DailyClosing && d.closing == *closing && d.number == *n) {
        printed.push_back(renderCopy(j.text(d)));
      }
    }
  }
  answerCopy(core, ex, defaultLogLine(call), std::move(printed));
}

void onClosingCopy(ModuleCore& core, const CommandCall& call, Exchange& ex) {
  const std::string& a = call.fields[0];
  std::string date = a.substr(0, 8), num = a.size() > 8 ? a.substr(8) : "";
  auto day = dateDigits(date);
  auto n = number(num);
  std::vector<std::string> printed;
  if (day && n) {
    Journal j = core.journal();
    for (const JournalDoc& d : j.documents()) {
      // Picks the closings whose own number and date both match.
      if (d.kind == JournalDoc::DailyClosing && d.closing == *n && dateKey(d.time) == *day) {
        printed.push_back(renderCopy(j.text(d)));
      }
    }
  }
  answerCopy(core, ex, "ESC C D " + printable(date) + " " + printable(num), std::move(printed));
}

void onIntervalReport(ModuleCore& core, const CommandCall& call, Exchange& ex) {
  // The second prefix byte picks the mode. 'd' or 'D' select by date, and any other byte selects
  // by closing numbers of up to five digits. 'd' and 'P' choose the detailed title.
  char kind = call.entry->prefix[1];
  bool byDate = kind == 'd' || kind == 'D';
  bool detailed = kind == 'd' || kind == 'P';
  const std::string &from = call.fields[0], &to = call.fields[1];
  std::optional<int> lo, hi;
  if (byDate) {
    lo = dateDigits(from);
    hi = dateDigits(to);
  } else if (auto a = number(from, 5), b = number(to, 5); a && b) {
    lo = static_cast<int>(*a);
    hi = static_cast<int>(*b);
  }
  std::vector<std::string> printed;
  // A reversed range, or a range with no closing in it, prints nothing, and answerCopy then
  // answers NAK.
  if (lo && hi && *lo <= *hi) {
    std::vector<JournalDoc> closings;
    for (const JournalDoc& d : core.journal().documents()) {
      if (d.kind != JournalDoc::DailyClosing) continue;
      int key = byDate ? dateKey(d.time) : d.closing;
      if (key >= *lo && key <= *hi) closings.push_back(d);
    }
    if (!closings.empty()) {
      std::string title = std::string("INTERVALOVÁ ") + (detailed ? "PODROBNÁ" : "SUMÁRNA") + " UZÁVIERKA";
      printed.push_back(renderInterval(core, title, from, to, closings));
    }
  }
  answerCopy(core, ex, defaultLogLine(call), std::move(printed));
}

void onReceipt(ModuleCore& core, const CommandCall& call, Exchange& ex) {
  char opening = call.entry->prefix[0];
  std::string error;
  auto receipt = parseReceipt(opening, call.body, &error);
  // A refused body only logs the reason; nothing is printed or journaled.
  if (!receipt) {
    ex.log.push_back(call.entry->name + " (refused: " + error + ")");
    return;
  }
  char kind = opening == 'b' ? JournalDoc::Receipt : opening == 'V' ? JournalDoc::Deposit : JournalDoc::Withdrawal;
  // A receipt's total is its item sum, so an ESC k amount does not change it; deposits and
  // withdrawals use the sum of their payments.
  int64_t total = opening == 'b' ? receipt->itemSum() : receipt->paymentSum();
  bool journaled = false;
  ex.printed.push_back(core.issueDocument(
      kind, core.clock.now(), static_cast<int32_t>(total),
      [&](const JournalDoc& doc) { return renderReceipt(core, *receipt, doc); }, &journaled));
  // The receipt's own log lines replace the exchange log, and a full journal is marked on the
  // final ESC e line.
  ex.log = receiptLogLines(*receipt);
  if (!journaled) ex.log.back() += " (journal full)";
}
