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

std::string Cut(std::string text) {
  if (text.size() <= kMaxShownBytes) return text;
  size_t end = kMaxShownBytes;
  // Never inside a UTF-8 sequence.
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  text.resize(end);
  return text + " …";
}

struct Entry {
  CompareField field;
  std::vector<std::string> choices;  // U8: by value; D: '1' and '2'
};

std::vector<Entry> BuildEntries() {
  std::vector<Entry> e;
  const auto add = [&e](const char* name, const std::string& caption, const Field& f,
                        std::vector<std::string> choices = {}) {
    e.push_back(Entry{CompareField{name, caption, f}, std::move(choices)});
  };
  add("LabelResetCount", "Počet MASTER resetov", kResetCount);
  add("Edit_e_manufacturer", "Výrobné číslo", kEdit_e_manufacturer);
  add("Edit_e_pred_dkp", "Text tlačený pred DKP", kEdit_e_pred_dkp);
  add("Edit_e_vas_ucet", "Hrubé", kEdit_e_vas_ucet);
  for (int n = 1; n <= kEdit_e_error.count; ++n) {
    const std::string i = std::to_string(n);
    e.push_back(Entry{CompareField{"Edit_e_error" + i, "Chyba " + i, kEdit_e_error.at(n)}, {}});
  }
  add("Edit_e_test_mod", "Vysoké(2x výška)", kEdit_e_test_mod);
  add("Edit_e_record_copy", "Normálne", kEdit_e_record_copy);
  add("Check_e_testbit", "TEST mód ON/OFF", kCheck_e_testbit);
  add("Check_e_printer", "Test výpadku napätia", kCheck_e_printer);
  add("Combo_e_baud", "Komunikačná rýchlosť", kCombo_e_baud, {"57 600", "9 600", "115 200"});
  add("Check_e_uzavierky", "Rozšírená sekvencia uzávierok", kCheck_e_uzavierky);
  add("Edit_e_id_kb6100", "ID KR 5100", kEdit_e_id_kb6100);
  add("Combo_e_handshake", "Nastavenie riadenia", kCombo_e_handshake, {"RTS/CTS", "DTR/DSR"});
  add("e_zaokr_cb", "Zaokrúhlovanie DPH", kE_zaokr_cb, {"DPH1", "DPH2", "DPH3", "DPH4", "DPH5"});
  add("Check_e_dphbit", "Zobraz rozpis DPH", kCheck_e_dphbit);
  add("RadioGroup1", "PC  -> KR5100", kRadioGroup1, {"Windows", "Latin 2"});
  add("RadioGroup3", "KR5100 -> PC", kRadioGroup3, {"Windows", "Latin 2"});
  add("RadioGroup2", "KR5100 -> PRN", kRadioGroup2, {"ZA 1250 -> Windows", "ZA 1250 -> Latin 2"});
  add("CodeTableWindows", "Kódová tabuľka Windows", kCodeTableWindows);
  add("CodeTableLatin2", "Kódová tabuľka Latin 2", kCodeTableLatin2);
  add("Edit_e_x_close", "Priebežná uzávierka", kEdit_e_x_close);
  add("Edit_e_day_close", "Denná uzávierka", kEdit_e_day_close);
  add("Edit_e_kumul", "Kumulované", kEdit_e_kumul);
  add("Edit_e_month_close", "Štatistika (súčet uzávierok)", kEdit_e_month_close);
  add("Edit_e_year_close", "Záporny predaj", kEdit_e_year_close);
  add("Edit_e_date", "Dátum", kEdit_e_date);
  add("Edit_e_time", "Čas", kEdit_e_time);
  add("Edit_e_record", "Doklad", kEdit_e_record);
  add("Edit_e_round_all", "Zaokrúhlenie", kEdit_e_round_all);
  add("Edit_e_record_du", "Počet dokladov", kEdit_e_record_du);
  add("Edit_e_neplatny", "Neplatný", kEdit_e_neplatny);
  add("Edit_e_sales6", "Storno", kEdit_e_sales6);
  add("Edit_e_sales7", "Zľava", kEdit_e_sales7);
  add("Edit_e_sales8", "Záporné", kEdit_e_sales8);
  add("Edit_e_sales9", "Vrátené", kEdit_e_sales9);
  for (int n = 1; n <= kEdit_e_currencyN.count; ++n) {
    e.push_back(Entry{CompareField{"Edit_e_currency" + std::to_string(n),
                                   PaymentSlotCaption(n) + " – mena", kEdit_e_currencyN.at(n)},
                      {}});
  }
  for (int n = 1; n <= kEdit_e_pay.count; ++n) {
    e.push_back(Entry{CompareField{"Edit_e_pay" + std::to_string(n), PaymentSlotCaption(n),
                                   kEdit_e_pay.at(n)},
                      {}});
  }
  add("Edit_e_currency", "Mena", kEdit_e_currency);
  add("Check_e_showpay", "Doplň hotovosť", kCheck_e_showpay);
  add("Edit_e_sum", "Cena celkom", kEdit_e_sum);
  add("Edit_e_gt1", "GT1 - hrubý", kEdit_e_gt1);
  add("Edit_e_gt2", "GT2 - čistý", kEdit_e_gt2);
  add("Edit_e_gt3", "GT3 - záporný", kEdit_e_gt3);
  add("Edit_e_sumobr", "Sumár obratu", kEdit_e_sumobr);
  add("Edit_e_pocdu_den", "Úhrada Fa.", kEdit_e_pocdu_den);
  add("Edit_e_zap_all", "Záporný celkom", kEdit_e_zap_all);
  add("Edit_e_pocdu", "Číslo  DU", kEdit_e_pocdu);
  add("Edit_e_hlav_dph", "Hlavička rozpisu DPH", kEdit_e_hlav_dph);
  add("Edit_e_line_dph", "Definovanie rozpisu DPH", kEdit_e_line_dph);
  add("Edit_e_peta_dph", "Koniec rozpisu DPH", kEdit_e_peta_dph);
  add("Edit_e_peta_sum_dph", "Uzávierka-patička rozpisu DPH", kEdit_e_peta_sum_dph);
  add("Edit_e_peta", "Patička dokladu", kEdit_e_peta);
  add("Edit_e_symbol_head", "Znak podčiarknutia hlavičky", kEdit_e_symbol_head);
  add("Edit_e_long_underline_head", "Dĺžka podčiarknutia hlavičky", kEdit_e_long_underline_head);
  add("Edit_e_symbol_peta", "Znak podčiarknutia patičky", kEdit_e_symbol_peta);
  add("Edit_e_long_underline_peta", "Dĺžka podčiarknutia patičky", kEdit_e_long_underline_peta);
  add("Edit_e_head", "Hlavička dokladu", kEdit_e_head);
  add("Check_e_gr_head", "Tlač grafického loga", kCheck_e_gr_head);
  add("LogoLength", "Dĺžka loga", kLogoLength);
  add("LogoData", "Dáta loga", kLogoData);
  add("Edit_e_dual_text", "Retazec pred duálnou cenou", kEdit_e_dual_text);
  add("PrnInitLength", "Dĺžka inicializácie tlačiarne", kPrnInitLength);
  add("Edit_e_prn_init", "Inicializácia tlačiarne", kEdit_e_prn_init);
  add("Edit_e_dsp_init", "Inicializácia", kEdit_e_dsp_init);
  add("Edit_e_dsp_info", "Identifikácia", kEdit_e_dsp_info);
  add("Edit_e_dsp_1line", "Skok na prvý riadok", kEdit_e_dsp_1line);
  add("Edit_e_dsp_2line", "Nadpis MEZISÚČTU", kEdit_e_dsp_2line);
  add("CB_e_dsp_ctrl", "Kontrola pripravenosti", kCB_e_dsp_ctrl);

  std::sort(e.begin(), e.end(),
            [](const Entry& a, const Entry& b) { return a.field.field.address < b.field.field.address; });
  // The runs nothing interprets, between the fields and up to the transfer limit.
  std::vector<Entry> all;
  size_t next = 0;
  const auto gap = [&all](size_t from, size_t to) {
    if (to > from)
      all.push_back(Entry{CompareField{"", kUninterpreted,
                                       Field{static_cast<uint16_t>(from), static_cast<uint16_t>(to - from),
                                             Enc::R, false}},
                          {}});
  };
  for (Entry& x : e) {
    gap(next, x.field.field.address);
    next = std::max(next, x.field.field.end());
    all.push_back(std::move(x));
  }
  gap(next, kTransferLimit);
  return all;
}

const std::vector<Entry>& Entries() {
  static const std::vector<Entry> entries = BuildEntries();
  return entries;
}

std::string Hex(uint32_t value, int digits) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%0*X", digits, value);
  return buf;
}

std::string Choice(const std::vector<std::string>& choices, int index, int stored) {
  if (index >= 0 && static_cast<size_t>(index) < choices.size()) return choices[static_cast<size_t>(index)];
  return std::to_string(stored);
}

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
  const bool recode = f.codePage && autoRecode;
  switch (f.enc) {
    case Enc::Z:
      return OneLineText(FromDeviceCodePage(ReadZText(image, f), recode));
    case Enc::ZX:
      return OneLineText(FromDeviceCodePage(ZeroRecordToText(bytes), recode));
    case Enc::EX:
      return OneLineMemo(FromDeviceCodePage(EtxRecordToText(bytes), recode));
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
      return b == 0 ? std::string() : OneLineText(std::string(1, static_cast<char>(b)));
    }
    case Enc::D: {
      const uint8_t b = bytes.empty() ? 0 : bytes[0];
      return Choice(e.choices, b == '1' ? 0 : b == '2' ? 1 : -1, b);
    }
    case Enc::L16:
      return std::to_string(ReadL16(image, f).value_or(0));
    case Enc::R:
      return Raw(bytes, f.address, from);
  }
  return {};
}

void AppendJsonField(std::string& out, const char* key, const std::string& value, bool last = false) {
  out += '"';
  out += key;
  out += "\": ";
  out += JsonString(value);
  if (!last) out += ", ";
}

}  // namespace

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
    if (f.end() > module.size() || f.end() > file.size()) continue;
    const auto* a = module.data() + f.address;
    const auto* b = file.data() + f.address;
    const auto mismatch = std::mismatch(a, a + f.width, b);
    if (mismatch.first == a + f.width) continue;
    const size_t from = static_cast<size_t>(mismatch.first - a);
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
    out += Hex(d.address, 4) + "  " + d.caption;
    if (!d.name.empty()) out += " (" + d.name + ")";
    out += ": modul \"" + d.moduleValue + "\", súbor \"" + d.fileValue + "\"\n";
  }
  return out;
}

std::string DifferencesJson(const std::vector<FieldDifference>& differences) {
  std::string out = "[";
  for (size_t i = 0; i < differences.size(); ++i) {
    const FieldDifference& d = differences[i];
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
