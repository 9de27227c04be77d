/*
 * Fills a ModuleCore with demonstration content. This covers EEPROM texts and settings,
 * fiscal-memory identity records, a firmware image in flash, currency and rounding settings, and
 * the change log. When activated, it also writes an activation stamp, two VAT-rate sets with their
 * log entries, and three days of documents issued through issueDocument, each day ending in a
 * daily closing. Non-ASCII texts are converted from UTF-8 to code page 852 before they are stored.
 * With readyToActivate but not activated, only the identity records and the header and logotype go
 * into the PROM.
 */
#include "demo_content.h"

#include <string>
#include <vector>

#include "code_page.h"
#include "sim_crc.h"
#include "module_core.h"
#include "module_layout.h"
#include "printout.h"
#include "receipt.h"

namespace {
std::string cp(const char* utf8) { return utf8ToCp852(utf8); }

// A multi-line stored text: each line ended by CR LF, the whole by ETX.
void putLines(SimMemory& m, size_t address, size_t width, const std::vector<std::string>& lines) {
  // Every line, including the last, gets CR LF. The joined text goes to putText with the given
  // width and kEtx.
  std::string t;
  for (const std::string& l : lines) t += l + "\r\n";
  m.putText(address, t, width, kEtx);
}

void putBytes(SimMemory& m, size_t address, const std::vector<uint8_t>& bytes) {
  m.write(address, bytes.data(), bytes.size());
}

// Printer raster data (a frame with a diagonal), as a logo file would hold it.
std::vector<uint8_t> raster(int widthBytes, int height) {
  // There are eight header bytes. Width in bytes and height each take one byte followed by a zero
  // byte, so both have to stay below 256.
  std::vector<uint8_t> out{0x1D, 0x76, 0x30, 0x00, static_cast<uint8_t>(widthBytes), 0x00,
                           static_cast<uint8_t>(height), 0x00};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < widthBytes; ++x) {
      uint8_t b = 0;
      // The top and bottom rows are solid. Every row sets the top bit of its first byte and the
      // low bit of its last byte, which draws the side edges.
      if (y == 0 || y == height - 1) b = 0xFF;
      if (x == 0) b |= 0x80;
      if (x == widthBytes - 1) b |= 0x01;
      // diag runs from 0 to just under widthBytes * 8 across the rows. For width 16 and height 64,
      // row 32 gives 32 * 128 / 64 = 64, which sets bit 0x80 of byte 8.
      int diag = y * widthBytes * 8 / height;
      if (diag / 8 == x) b |= static_cast<uint8_t>(0x80 >> (diag % 8));
      out.push_back(b);
    }
  }
  // The size is 8 + widthBytes * height, for example 8 + 16 * 64 = 1032 for the EEPROM logo.
  return out;
}

void fillEeprom(SimMemory& e) {
  e.set(eeprom::kResetCount, 2);
  e.putText(eeprom::kSerial, "KR5100-0012345", 32, 0);
  e.putText(eeprom::kPredDkp, "DKP:", 16, 0);
  e.putText(0x0200, "\x1b" "E\x01", 32, 0);       // bold
  const char* errors[] = {"Chyba tlačiarne",   "Došiel papier",  "Otvorený kryt",   "Chyba pamäte",
                          "Plná fiskálna pamäť", "Chyba hodín",    "Chyba displeja",  "Nízke napätie",
                          "Chyba pásky",       "Servisný zásah"};
  // Ten texts go into 32-byte slots from 0x0220, so the last one starts at 0x0340.
  for (size_t n = 0; n < 10; ++n) e.putText(0x0220 + 32 * n, cp(errors[n]), 32, 0);
  e.putText(0x0360, "\x1b" "!\x10", 32, 0);        // double height
  e.putText(0x0380, "\x1b" "F", 32, 0);            // normal
  e.set(0x03A0, 0);     // test mode off
  e.set(0x03A2, 1);     // power-failure test on
  e.set(0x03A3, 1);     // 9 600
  e.set(0x03A5, 1);     // extended closing sequence
  e.set(0x03A7, 1);     // module id
  e.set(0x03A8, 0);     // RTS/CTS
  e.set(eeprom::kRoundingLevel, 0);
  e.set(eeprom::kShowVat, 1);

  e.set(0x0591, '2');
  e.set(0x0592, '1');
  e.set(0x0593, '2');
  // Two 128-entry tables for bytes 128..255 sit back to back. From 0x0594 each byte's code page
  // 1250 counterpart is stored (or '?'); from 0x0614 the byte itself.
  for (size_t k = 0; k < 128; ++k) {
    e.set(0x0594 + k, cp852ToCp1250(static_cast<uint8_t>(128 + k)));
    e.set(0x0614 + k, static_cast<uint8_t>(128 + k));
  }

  putLines(e, 0x0C00, 512, {cp("PRIEBEŽNÁ UZÁVIERKA"), cp("Nefiškálny doklad")});
  putLines(e, 0x0E00, 512, {cp("DENNÁ UZÁVIERKA"), cp("Fiškálny doklad")});
  putLines(e, 0x1000, 512, {cp("KUMULOVANÉ ÚDAJE")});
  putLines(e, 0x1200, 1024, {cp("ŠTATISTIKA"), cp("Súčet uzávierok za obdobie")});
  putLines(e, 0x1600, 544, {cp("ZÁPORNÝ PREDAJ")});

  const std::pair<size_t, const char*> others[] = {
      {0x1820, "Dátum"},   {0x1830, "Čas"},        {0x1840, "Doklad"},  {0x1850, "Zaokrúhlenie"},
      {0x1870, "Počet dokladov"}, {0x1890, "NEPLATNÝ"}, {0x18F0, "Storno"}, {0x1910, "Zľava"},
      {0x1930, "Záporné"}, {0x1950, "Vrátené"},  {0x1C10, "GT1 - hrubý"}, {0x1C30, "GT2 - čistý"},
      {0x1C50, "GT3 - záporný"}, {0x1C70, "Sumár obratu"}, {0x1C90, "Úhrada faktúry"},
      {0x1CB0, "Záporný celkom"}, {0x1CD0, "Číslo DU"}};
  // Addresses below 0x1850 (date, time, document) get 16-byte slots, and the rest get 32.
  for (const auto& [address, text] : others) e.putText(address, cp(text), address < 0x1850 ? 16 : 32, 0);

  const char* pays[] = {"Hotovosť", "Platobná karta", "Stravné lístky", "Šek",        "Kupón",
                        "Poukážka", "Úver",          "Darčeková karta", "Platidlo 9", "Platidlo 10",
                        "Vklad",    "Výber",          "Neplatný",        "Konv. kurz", "", ""};
  const char* labels[] = {"EUR", "EUR", "EUR", "EUR", "EUR", "EUR", "EUR", "EUR",
                          "CZK", "USD", "EUR", "EUR", "",    "",    "",    ""};
  // Sixteen slots each: labels are 5 bytes apart and payment names 32. Empty names and labels are
  // written to their slots as well.
  for (size_t n = 0; n < 16; ++n) {
    e.putText(eeprom::kCurrencyLabels + 5 * n, labels[n], 5, 0);
    e.putText(eeprom::kPayNames + 32 * n, cp(pays[n]), 32, 0);
  }
  e.putText(0x1BC0, "EUR", 15, 0);
  e.set(0x1BCF, 1);
  e.putText(eeprom::kTotalText, "CENA CELKOM", 32, 0);

  putLines(e, 0x1CF0, 512, {cp("Rozpis DPH:")});
  putLines(e, 0x1EF0, 256, {cp("Sadzba    Základ     DPH")});
  putLines(e, 0x1FF0, 256, {"--------------------------------"});
  putLines(e, 0x20F0, 256, {cp("Koniec rozpisu DPH")});
  putLines(e, eeprom::kFooter, 1024, {cp("Ďakujeme za nákup"), cp("Dovidenia")});
  e.set(eeprom::kUnderlineChar, '-');
  e.set(eeprom::kUnderlineLength, 32);
  e.set(0x25F6, '=');
  e.set(0x25F9, 32);
  // The last header line is plain ASCII, which code page 852 stores unchanged, so it skips cp.
  putLines(e, eeprom::kHeader, 1024, {cp("Potraviny U Lipy"), cp("Hlavná 12"), "811 01 Bratislava"});

  std::vector<uint8_t> logo = raster(16, 64);
  e.set(eeprom::kLogoSwitch, 1);
  // The 16-bit length, 1032 here, is stored ahead of the raster bytes at kLogoData.
  e.putBe16(eeprom::kLogoLength, static_cast<uint16_t>(logo.size()));
  putBytes(e, eeprom::kLogoData, logo);

  e.putText(0x7C09, "Informacna cena:        ", 32, 0);
  std::string prnInit = "\x1b@";
  // The length of prnInit, 2 bytes, is stored ahead of its text.
  e.putBe16(0x7CCF, static_cast<uint16_t>(prnInit.size()));
  e.putText(0x7CD1, prnInit, 47, kEtx);
  e.putText(0x7D00, "\x1b@", 16, kEtx);
  e.putText(0x7D10, "KR5100", 16, kEtx);
  e.putText(0x7D20, "\x1b[H", 16, kEtx);
  e.putText(0x7D30, "MEDZISUCET", 32, kEtx);
  e.set(0x7D50, 1);
}

void putRecord(SimMemory& p, size_t address, size_t width, const std::string& text) {
  // A PROM record is kMarkerValid followed by its text in a fixed width.
  p.set(address, prom::kMarkerValid);
  p.putText(address + 1, text, width, 0);
}

void putVatEntry(ModuleCore& core, size_t k, const CivilTime& when, const VatRates& rates, const VatRates* previous) {
  SimMemory& p = core.prom;
  // Entry k starts k * kVatLogEntry bytes into the VAT log.
  size_t e = prom::kVatLog + k * prom::kVatLogEntry;
  uint8_t date[4], time[2];
  putBcdDate(when, date);
  putBcdTime(when, time);
  p.write(e + prom::kEntryDate, date, 4);
  p.write(e + prom::kEntryTime, time, 2);
  for (size_t i = 0; i < 5; ++i) {
    p.set(e + prom::kEntryRates + i, rates[i]);
    // Previous rates are written only when given, so the first entry leaves that area as it was.
    if (previous) p.set(e + prom::kEntryPrevious + i, (*previous)[i]);
  }
  // The entry's marker is set last, after its date, time and rates.
  p.set(e, prom::kMarkerValid);
}

void putHeaderAndLogotype(SimMemory& p) {
  std::string head;
  for (const char* l : {"Potraviny U Lipy s.r.o.", "Hlavná 12", "811 01 Bratislava", "DIČ: 2020123456"}) {
    head += cp(l) + "\r\n";
  }
  p.set(prom::kHeader, prom::kMarkerValid);
  p.putText(prom::kHeader + 1, head, 1535, kEtx);

  std::vector<uint8_t> logotype = raster(12, 40);
  p.set(prom::kLogotype, prom::kMarkerValid);
  p.putBe16(prom::kLogotype + 1, static_cast<uint16_t>(logotype.size()));
  putBytes(p, prom::kLogotype + 3, logotype);
}

void fillProm(ModuleCore& core, bool activated, bool readyToActivate) {
  SimMemory& p = core.prom;
  putRecord(p, prom::kDic, 15, "2020123456");
  putRecord(p, prom::kIco, 15, "35123456");
  putRecord(p, prom::kIcDph, 15, "SK2020123456");
  putRecord(p, prom::kDkp, 31, "88812345678901234");
  if (!activated) {
    if (readyToActivate) putHeaderAndLogotype(p);
    return;
  }

  p.set(prom::kActivationDate, prom::kMarkerValid);
  CivilTime activation{2024, 3, 15, 10, 45, 0};
  uint8_t bcd[6];
  putBcdDate(activation, bcd);
  putBcdTime(activation, bcd + 4);
  // The stamp follows its marker: 4 BCD date bytes, then 2 BCD time bytes.
  p.write(prom::kActivationDate + 1, bcd, 6);
  p.set(prom::kActivation, prom::kMarkerValid);
  p.set(prom::kActivation + 1, 0x41);

  putHeaderAndLogotype(p);

  VatRates old{20, 10, 0, 0, 0}, now{23, 19, 5, 0, 0};
  // The older set is marked with core.supersededMarker(), and the current set follows one
  // kVatRecord later under kMarkerValid. The log then gets the activation entry with no previous
  // rates and the entry for 2025 with the old rates as previous.
  p.set(prom::kVatRates, core.supersededMarker());
  for (size_t i = 0; i < 5; ++i) p.set(prom::kVatRates + 1 + i, old[i]);
  p.set(prom::kVatRates + prom::kVatRecord, prom::kMarkerValid);
  for (size_t i = 0; i < 5; ++i) p.set(prom::kVatRates + prom::kVatRecord + 1 + i, now[i]);
  putVatEntry(core, 0, activation, old, nullptr);
  putVatEntry(core, 1, CivilTime{2025, 1, 1, 0, 5, 0}, now, &old);
}

struct Product {
  const char* name;
  int64_t cents;
  int level;
};

void fillJournal(ModuleCore& core) {
  static const Product products[] = {
      {"Chlieb", 120, 2},         {"Mlieko 1l", 89, 3},  {"Maslo", 199, 2},     {"Káva zrnková", 749, 1},
      {"Noviny", 90, 3},          {"Jablká 1kg", 159, 2}, {"Čokoláda", 135, 1}, {"Minerálka 1,5l", 65, 1},
      {"Rožok", 12, 2},           {"Syr eidam", 312, 2}};
  // The opening letter picks the kind: 'b' is a receipt, 'V' a deposit, and anything else a
  // withdrawal. Receipts total their items, and the others total their payments. The renderer is
  // passed as a callback that receives the document built by issueDocument.
  auto issue = [&](const Receipt& r, const CivilTime& when) {
    char kind = r.opening == 'b' ? JournalDoc::Receipt : r.opening == 'V' ? JournalDoc::Deposit : JournalDoc::Withdrawal;
    int64_t total = r.opening == 'b' ? r.itemSum() : r.paymentSum();
    core.issueDocument(kind, when, static_cast<int32_t>(total),
                       [&](const JournalDoc& doc) { return renderReceipt(core, r, doc); });
  };
  int seq = 0;
  // Days 3 to 5 of March 2025 each get a 100.00 deposit at 7:55 and ten receipts. Day 4 also gets
  // a withdrawal, and every day ends with a closing at 18:05. seq counts receipts 0..29 across all
  // days.
  for (int day = 3; day <= 5; ++day) {
    Receipt deposit;
    deposit.opening = 'V';
    deposit.payments.push_back({1, 10000, "EUR"});
    issue(deposit, CivilTime{2025, 3, day, 7, 55, 0});
    for (int i = 0; i < 10; ++i, ++seq) {
      Receipt r;
      r.opening = 'b';
      // Receipt seq has seq % 3 + 1 items, picked at (seq * 3 + k * 7) % 10, and odd k doubles the
      // price. For seq 5 that gives Jablká 159, Maslo 398 and Syr eidam 312.
      for (int k = 0; k <= seq % 3; ++k) {
        const Product& p = products[(seq * 3 + k * 7) % 10];
        r.items.push_back({p.level, false, 0, cp(p.name), p.cents * (1 + k % 2)});
      }
      // seq 3, 10, 17 and 24 also get a discount line of -50 cents.
      if (seq % 7 == 3) r.items.push_back({2, true, 'B', cp("Vernostná zľava"), -50});
      r.hasTotal = true;
      r.totalCents = r.itemSum();
      // seq % 4 == 1 pays with payment number 2 and the others with 1, always for the full total.
      r.payments.push_back({seq % 4 == 1 ? 2 : 1, r.totalCents, "EUR"});
      // The hour runs 8..17 with i, and the minute 10 + (seq * 7) % 40 stays within 10..49.
      issue(r, CivilTime{2025, 3, day, 8 + i, 10 + (seq * 7) % 40, 0});
    }
    if (day == 4) {
      Receipt w;
      w.opening = 'v';
      w.payments.push_back({1, 5000, "EUR"});
      issue(w, CivilTime{2025, 3, day, 17, 30, 0});
    }
    // The closing's sum counts only Receipt documents of the period that openPeriod returns, so
    // deposits and the withdrawal are left out.
    std::vector<JournalDoc> period = openPeriod(core.journal().documents());
    int64_t sales = 0;
    for (const JournalDoc& d : period) {
      if (d.kind == JournalDoc::Receipt) sales += d.totalCents;
    }
    core.issueDocument(JournalDoc::DailyClosing, CivilTime{2025, 3, day, 18, 5, 0}, static_cast<int32_t>(sales),
                       [&](const JournalDoc& doc) { return renderClosing(core, period, doc, true); });
  }
}

void fillFlash(SimMemory& f) {
  // A firmware image in the form the flashing page checks: marker and version, then its CRC.
  const size_t n = 4096;
  std::vector<uint8_t> image(n);
  // Each byte is (i * 7 + (i >> 8)) & 0xFF, for example index 300 gives 2101 & 0xFF = 53.
  for (size_t i = 0; i < n; ++i) image[i] = static_cast<uint8_t>((i * 7 + (i >> 8)) & 0xFF);
  const std::string marker = "KB5100";
  std::copy(marker.begin(), marker.end(), image.begin() + flash::kMarkerA);
  image[186] = '1';
  image[187] = '2';
  image[188] = '_';
  image[189] = '0';
  image[190] = '3';
  // The CRC covers the marker and version bytes. It is appended high byte first, and the 4098
  // bytes go to flash from address 0.
  uint16_t crc = simCrc16(image.data(), image.size());
  image.push_back(static_cast<uint8_t>(crc >> 8));
  image.push_back(static_cast<uint8_t>(crc));
  f.write(0, image.data(), image.size());
}
}  // namespace

void loadDemoContent(ModuleCore& core, bool activated, bool readyToActivate) {
  fillEeprom(core.eeprom);
  fillProm(core, activated, readyToActivate);
  fillFlash(core.flash);
  core.currency = CurrencySettings{1, 2, 301260};
  core.rounding = {"0.0100", "0.5000", "0.0500", "0.5000", "0.0100", "0.5000"};
  // The log always starts with the manufacturing line. The activation and VAT-change lines carry
  // the same times as the PROM activation stamp and VAT log entries.
  std::string log = "01.03.2024 09:00 Vyroba modulu\r\n";
  if (activated) {
    log +=
        "15.03.2024 10:45 Aktivacia fiskalnej pamate\r\n"
        "15.03.2024 10:47 Zmena DPH 20/10/0/0/0\r\n"
        "15.03.2024 11:02 Zmena hlavicky\r\n"
        "20.03.2024 14:30 Zmena platidiel\r\n"
        "01.01.2025 00:05 Zmena DPH 23/19/5/0/0\r\n"
        "10.02.2025 08:12 Zmena meny\r\n";
    // Documents are issued only for an activated module, after its PROM content is written.
    fillJournal(core);
  }
  core.changeLog.set(log);
}
