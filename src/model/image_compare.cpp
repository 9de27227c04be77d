/*
 * Compares two memory images field by field and turns each difference into the text a page would
 * show. BuildEntries lists the map's fields with their page captions and choice lists, sorts them
 * by address and fills every gap up to kTransferLimit with a raw run, so every transferred byte
 * below the limit lies in some entry. Entries and CompareFields build that list on first use and
 * share it afterwards. CompareImages walks it, finds each field's first differing byte and formats
 * both sides through Shown and Cut; DifferencesText and DifferencesJson then render the result
 * list.
 */
#include "model/image_compare.h"

#include <algorithm>
#include <cstdio>

#include "model/code_page.h"
#include "model/eeprom_fields.h"
#include "model/payment_captions.h"
#include "model/shown_text.h"
#include "model/text_packing.h"

using namespace eeprom;

namespace {

constexpr const char* kUninterpreted = "Neinterpretované bajty";
// A differing raw run shows this many bytes from its first difference.
constexpr size_t kRawShown = 16;
// Longer values are cut (a record of zeros reads as 512 escapes).
constexpr size_t kMaxShownBytes = 160;

// Keeps at most kMaxShownBytes bytes. When the byte at the cut is a UTF-8 continuation byte (top
// bits 10), the cut moves back to that sequence's lead byte: a two-byte letter starting at byte
// 159 is dropped whole, leaving 159 bytes plus " …".
std::string Cut(std::string text) {
  if (text.size() <= kMaxShownBytes) return text;
  size_t end = kMaxShownBytes;
  // Never inside a UTF-8 sequence.
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  text.resize(end);
  return text + " …";
}

// Upper-case hex with a "0x" prefix, zero-padded to at least digits digits: Hex(0x1C0, 4) gives
// "0x01C0", while a wider value keeps all its digits.
std::string Hex(uint32_t value, int digits) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%0*X", digits, value);
  return buf;
}

// One row of the comparison: the name, caption and field, plus the captions Shown uses for U8 and
// D values (empty for every other field).
struct Entry {
  CompareField field;
  std::vector<std::string> choices;  // U8: by value; D: '1' and '2'
};

// Where the window shows each field: its page (a "Texty" sub-page after
// "Texty / "), then the caption on that page.
constexpr const char* kKonfiguracia = "Konfigurácia";
constexpr const char* kTextyKonfiguracia = "Texty / Konfigurácia";
constexpr const char* kTextyOstatne = "Texty / Ostatné";
constexpr const char* kTextyUzavierkove = "Texty / Uzávierkové";
constexpr const char* kTextyVDoklade = "Texty / Texty v doklade";
constexpr const char* kTextyPlatidla = "Texty / Platidla";
constexpr const char* kHlavicka = "Hlavička";
constexpr const char* kDisplej = "Displej";

// Each add call names its field "page / caption". The sorted list is then walked with next holding
// the highest end seen so far, so overlapping fields never yield a negative gap. For example, a
// field ending at 0x0014 followed by one at 0x0020 inserts a 12-byte raw run "Neinterpretované
// bajty 0x0014" before the second.
std::vector<Entry> BuildEntries() {
  std::vector<Entry> e;
  const auto add = [&e](const char* page, const std::string& caption, const Field& f,
                        std::vector<std::string> choices = {}) {
    e.push_back(Entry{CompareField{std::string(page) + " / " + caption, caption, f}, std::move(choices)});
  };
  add("Eeprom", "Počet MASTER resetov", kResetCount);
  add(kKonfiguracia, "Výrobné číslo", kEdit_e_manufacturer);
  add(kKonfiguracia, "Text tlačený pred DKP", kEdit_e_pred_dkp);
  add(kTextyKonfiguracia, "Hrubé", kEdit_e_vas_ucet);
  // Array elements count from 1 and each gets its own entry, captioned by its number.
  for (int n = 1; n <= kEdit_e_error.count; ++n) add(kTextyKonfiguracia, "Chyba " + std::to_string(n), kEdit_e_error.at(n));
  add(kTextyKonfiguracia, "Vysoké(2x výška)", kEdit_e_test_mod);
  add(kTextyKonfiguracia, "Normálne", kEdit_e_record_copy);
  add(kKonfiguracia, "TEST mód ON/OFF", kCheck_e_testbit);
  add(kKonfiguracia, "Test výpadku napätia", kCheck_e_printer);
  add(kKonfiguracia, "Komunikačná rýchlosť", kCombo_e_baud, {"57 600", "9 600", "115 200"});
  add(kKonfiguracia, "Rozšírená sekvencia uzávierok", kCheck_e_uzavierky);
  add(kKonfiguracia, "ID KR 5100", kEdit_e_id_kb6100);
  add(kKonfiguracia, "Nastavenie riadenia", kCombo_e_handshake, {"RTS/CTS", "DTR/DSR"});
  add("DPH", "Zaokrúhlovanie", kE_zaokr_cb, {"DPH1", "DPH2", "DPH3", "DPH4", "DPH5"});
  add("DPH", "Zobraz rozpis DPH", kCheck_e_dphbit);
  add("Kódovanie", "PC  -> KR5100", kCodePagePcToModule, {"Windows", "Latin 2"});
  add("Kódovanie", "KR5100 -> PC", kCodePageModuleToPc, {"Windows", "Latin 2"});
  add("Kódovanie", "KR5100 -> PRN", kCodePageModuleToPrn, {"ZA 1250 -> Windows", "ZA 1250 -> Latin 2"});
  // The code table's two columns, as the grid heads them.
  add("Kódovanie", "Windows", kCodeTableWindows);
  add("Kódovanie", "Latin 2", kCodeTableLatin2);
  add(kTextyUzavierkove, "Priebežná uzávierka", kEdit_e_x_close);
  add(kTextyUzavierkove, "Denná uzávierka", kEdit_e_day_close);
  add(kTextyUzavierkove, "Kumulované", kEdit_e_kumul);
  add(kTextyUzavierkove, "Štatistika (súčet uzávierok)", kEdit_e_month_close);
  add(kTextyUzavierkove, "Záporny predaj", kEdit_e_year_close);
  add(kTextyOstatne, "Dátum", kEdit_e_date);
  add(kTextyOstatne, "Čas", kEdit_e_time);
  add(kTextyOstatne, "Doklad", kEdit_e_record);
  add(kTextyOstatne, "Zaokrúhlenie", kEdit_e_round_all);
  add(kTextyOstatne, "Počet dokladov", kEdit_e_record_du);
  add(kTextyOstatne, "Neplatný", kEdit_e_neplatny);
  add(kTextyOstatne, "Storno", kEdit_e_sales6);
  add(kTextyOstatne, "Zľava", kEdit_e_sales7);
  add(kTextyOstatne, "Záporné", kEdit_e_sales8);
  add(kTextyOstatne, "Vrátené", kEdit_e_sales9);
  for (int n = 1; n <= kEdit_e_currencyN.count; ++n)
    add(kTextyPlatidla, PaymentSlotCaption(n) + " – mena", kEdit_e_currencyN.at(n));
  for (int n = 1; n <= kEdit_e_pay.count; ++n) add(kTextyPlatidla, PaymentSlotCaption(n), kEdit_e_pay.at(n));
  add(kTextyPlatidla, "Mena", kEdit_e_currency);
  add(kTextyPlatidla, "Doplň hotovosť", kCheck_e_showpay);
  add(kTextyOstatne, "Cena celkom", kEdit_e_sum);
  add(kTextyOstatne, "GT1 - hrubý", kEdit_e_gt1);
  add(kTextyOstatne, "GT2 - čistý", kEdit_e_gt2);
  add(kTextyOstatne, "GT3 - záporný", kEdit_e_gt3);
  add(kTextyOstatne, "Sumár obratu", kEdit_e_sumobr);
  add(kTextyOstatne, "Úhrada Fa.", kEdit_e_pocdu_den);
  add(kTextyOstatne, "Záporný celkom", kEdit_e_zap_all);
  add(kTextyOstatne, "Číslo  DU", kEdit_e_pocdu);
  add(kTextyVDoklade, "Hlavička rozpisu DPH", kEdit_e_hlav_dph);
  add(kTextyVDoklade, "Definovanie rozpisu DPH", kEdit_e_line_dph);
  add(kTextyVDoklade, "Koniec rozpisu DPH", kEdit_e_peta_dph);
  add(kTextyVDoklade, "Uzávierka-patička rozpisu DPH", kEdit_e_peta_sum_dph);
  add(kTextyVDoklade, "Patička dokladu", kEdit_e_peta);
  // The underline's character and its length ("Podčiarknutie _ X 40").
  add(kHlavicka, "Podčiarknutie", kEdit_e_symbol_head);
  add(kHlavicka, "Podčiarknutie X", kEdit_e_long_underline_head);
  add(kTextyVDoklade, "Podčiarknutie", kEdit_e_symbol_peta);
  add(kTextyVDoklade, "Podčiarknutie X", kEdit_e_long_underline_peta);
  add(kHlavicka, "Doplňujúca hlavička", kEdit_e_head);
  add(kHlavicka, "Vytlač grafické logo", kCheck_e_gr_head);
  add(kHlavicka, "Grafické logo – dĺžka", kLogoLength);
  add(kHlavicka, "Grafické logo", kLogoData);
  add("Mena", "Retazec pred duálnou cenou", kEdit_e_dual_text);
  add(kHlavicka, "Inicializácia tlačiarne – dĺžka", kPrnInitLength);
  add(kHlavicka, "Inicializácia tlačiarne", kEdit_e_prn_init);
  add(kDisplej, "Inicializácia", kEdit_e_dsp_init);
  add(kDisplej, "Identifikácia", kEdit_e_dsp_info);
  add(kDisplej, "Skok na prvý riadok", kEdit_e_dsp_1line);
  add(kDisplej, "Nadpis MEZISÚČTU", kEdit_e_dsp_2line);
  add(kDisplej, "Kontrola pripravenosti", kCB_e_dsp_ctrl);

  // The gap detection below relies on address order, while the table above is written in page
  // order.
  std::sort(e.begin(), e.end(),
            [](const Entry& a, const Entry& b) { return a.field.field.address < b.field.field.address; });
  // The runs nothing interprets, between the fields and up to the transfer limit.
  std::vector<Entry> all;
  size_t next = 0;
  const auto gap = [&all](size_t from, size_t to) {
    if (to > from)
      all.push_back(Entry{CompareField{std::string(kUninterpreted) + " " + Hex(static_cast<uint32_t>(from), 4),
                                       kUninterpreted,
                                       Field{static_cast<uint16_t>(from), static_cast<uint16_t>(to - from),
                                             Enc::R, false}},
                          {}});
  };
  for (Entry& x : e) {
    gap(next, x.field.field.address);
    // std::max keeps next from moving backward when a field lies inside an earlier one.
    next = std::max(next, x.field.field.end());
    all.push_back(std::move(x));
  }
  // The final run closes the list at kTransferLimit, wherever the last field ends.
  gap(next, kTransferLimit);
  return all;
}

// A function-local static, built on the first call and shared by CompareFields and CompareImages
// afterwards.
const std::vector<Entry>& Entries() {
  static const std::vector<Entry> entries = BuildEntries();
  return entries;
}

// A stored value without a caption shows as its decimal number; for example, 7 in a three-caption
// list shows as "7".
std::string Choice(const std::vector<std::string>& choices, int index, int stored) {
  if (index >= 0 && static_cast<size_t>(index) < choices.size()) return choices[static_cast<size_t>(index)];
  return std::to_string(stored);
}

// Shows the address of the first differing byte, then up to kRawShown bytes from it in hex. For a
// 40-byte run at 0x0100 that differs from offset 5, this gives "0x0105:", bytes 5 to 20, then " …"
// for the rest.
std::string Raw(std::span<const uint8_t> bytes, uint32_t address, size_t from) {
  std::string shown = Hex(address + static_cast<uint32_t>(from), 4) + ":";
  const size_t end = std::min(bytes.size(), from + kRawShown);
  for (size_t i = from; i < end; ++i) {
    char buf[4];
    std::snprintf(buf, sizeof buf, " %02X", bytes[i]);
    shown += buf;
  }
  if (end < bytes.size()) shown += " …";
  return shown;
}

// The field as its page shows it. from: the first differing byte (raw runs).
std::string Shown(const Entry& e, const MemoryImage& image, bool autoRecode, size_t from) {
  const Field& f = e.field.field;
  const std::span<const uint8_t> bytes = FieldBytes(image, f);
  // Code-page conversion applies only to fields marked codePage, and only when the caller asks for
  // it.
  const bool recode = f.codePage && autoRecode;
  switch (f.enc) {
    case Enc::Z:
      return OneLineText(FromDeviceCodePage(ReadZText(image, f), recode));
    case Enc::ZX:
      return OneLineText(FromDeviceCodePage(ZeroRecordToText(bytes), recode));
    case Enc::EX:
      return OneLineMemo(FromDeviceCodePage(EtxRecordToText(bytes), recode));
    // Flags show 0 and 1 as "nie" and "áno"; any other byte shows as its number, so a stray value
    // stays visible.
    case Enc::F: {
      const uint8_t b = bytes.empty() ? 0 : bytes[0];
      if (b <= 1) return b ? "áno" : "nie";
      return std::to_string(b);
    }
    case Enc::U8: {
      const uint8_t b = bytes.empty() ? 0 : bytes[0];
      return e.choices.empty() ? std::to_string(b) : Choice(e.choices, b, b);
    }
    case Enc::C: {
      const uint8_t b = bytes.empty() ? 0 : bytes[0];
      // A zero byte means no character and shows as an empty string.
      return b == 0 ? std::string() : OneLineText(std::string(1, static_cast<char>(b)));
    }
    case Enc::D: {
      const uint8_t b = bytes.empty() ? 0 : bytes[0];
      // The digit characters '1' and '2' pick the first and second caption. Any other byte falls
      // through Choice to its numeric value; for example, 0x33 shows as "51".
      return Choice(e.choices, b == '1' ? 0 : b == '2' ? 1 : -1, b);
    }
    case Enc::L16:
      // A value ReadL16 cannot produce shows as 0.
      return std::to_string(ReadL16(image, f).value_or(0));
    case Enc::R:
      // Only raw runs use from; every other encoding shows the whole field.
      return Raw(bytes, f.address, from);
  }
  return {};
}

// The key is written as given, without escaping. Every pair except the last is followed by ", ".
void AppendJsonField(std::string& out, const char* key, const std::string& value, bool last = false) {
  out += '"';
  out += key;
  out += "\": ";
  out += JsonString(value);
  if (!last) out += ", ";
}

}  // namespace

// The same rows as Entries in the same address order, without their choice lists.
const std::vector<CompareField>& CompareFields() {
  static const std::vector<CompareField> fields = [] {
    std::vector<CompareField> f;
    for (const Entry& e : Entries()) f.push_back(e.field);
    return f;
  }();
  return fields;
}

std::vector<FieldDifference> CompareImages(const MemoryImage& module, const MemoryImage& file,
                                           bool autoRecode) {
  std::vector<FieldDifference> out;
  for (const Entry& e : Entries()) {
    const Field& f = e.field.field;
    // A field that either image doesn't hold whole is skipped rather than read past the end.
    if (f.end() > module.size() || f.end() > file.size()) continue;
    const auto* a = module.data() + f.address;
    const auto* b = file.data() + f.address;
    // Finds the first differing byte. When it is the field's end, the field is equal and skipped;
    // otherwise its offset goes to Shown, so a raw dump starts at the change.
    const auto mismatch = std::mismatch(a, a + f.width, b);
    if (mismatch.first == a + f.width) continue;
    const size_t from = static_cast<size_t>(mismatch.first - a);
    // Both sides are shown from the same offset, so the two raw dumps line up byte for byte.
    out.push_back(FieldDifference{e.field.name, e.field.caption, f.address, f.width,
                                  Cut(Shown(e, module, autoRecode, from)),
                                  Cut(Shown(e, file, autoRecode, from))});
  }
  return out;
}

std::string DifferencesText(const std::vector<FieldDifference>& differences) {
  if (differences.empty()) return "Žiadne rozdiely.\n";
  std::string out;
  for (const FieldDifference& d : differences) {
    // One line per difference, starting with the address as four hex digits.
    out += Hex(d.address, 4) + "  " + d.name + ": modul \"" + d.moduleValue + "\", súbor \"" + d.fileValue + "\"\n";
  }
  return out;
}

std::string DifferencesJson(const std::vector<FieldDifference>& differences) {
  std::string out = "[";
  for (size_t i = 0; i < differences.size(); ++i) {
    const FieldDifference& d = differences[i];
    // Each object after the first starts on a new line after the comma. The field width is not
    // written.
    out += i ? ",\n {" : "{";
    AppendJsonField(out, "name", d.name);
    AppendJsonField(out, "caption", d.caption);
    out += "\"address\": " + std::to_string(d.address) + ", ";
    AppendJsonField(out, "module", d.moduleValue);
    AppendJsonField(out, "file", d.fileValue, true);
    out += "}";
  }
  out += "]\n";
  return out;
}

std::string JsonString(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (b < 0x20 || b == 0x7F) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", b);
          out += buf;
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}
