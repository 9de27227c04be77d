#pragma once
// Address map of the configuration EEPROM (EepromImage): every field the pages decode or encode,
// and the address range each page reads and writes. Addresses are module EEPROM addresses, which
// are also offsets into the image and into the 32593-byte image file.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "model/address_range.h"

namespace eeprom {

// How a field's bytes are encoded.
enum class Enc : uint8_t {
  Z,    // text ended by a 0 byte, at most width - 1 characters
  ZX,   // escape notation ended by a 0 byte (ZeroRecordToText / TextToZeroRecord)
  EX,   // escape notation ended by ETX (EtxRecordToText / TextToEtxRecord)
  F,    // flag byte: 0 off, 1 on, anything else = leave the control as it was
  U8,   // unsigned byte
  C,    // one character byte, 0 = no character
  D,    // '1' or '2' selecting the first or second of two choices
  L16,  // unsigned 16-bit, most significant byte first
  R,    // raw bytes
};

struct Field {
  uint16_t address;
  uint16_t width;
  Enc enc;
  bool codePage;  // the owning page converts the text 1250 <-> 852 while recoding is on
  constexpr size_t end() const { return size_t{address} + width; }
};

// A run of equal records, e.g. the ten error texts or the sixteen payment names.
struct FieldArray {
  uint16_t address;
  uint16_t stride;
  uint16_t count;
  Enc enc;
  bool codePage;
  // n is 1-based, as in the control names (Edit_e_pay1 ... Edit_e_pay16).
  constexpr Field at(int n) const {
    return Field{static_cast<uint16_t>(address + stride * (n - 1)), stride, enc, codePage};
  }
  constexpr size_t end() const { return size_t{address} + size_t{stride} * count; }
};

using Range = AddressRange;

constexpr bool RangeHolds(const Range& r, const Field& f) {
  return f.address >= r.first && f.end() <= r.last;
}

// ---- Fields -----------------------------------------------------------------------------------

constexpr Field kResetCount{0x0000, 1, Enc::U8, false};  // LabelResetCount
constexpr Field kEdit_e_manufacturer{0x01A0, 32, Enc::Z, false};
constexpr Field kEdit_e_pred_dkp{0x01F0, 16, Enc::Z, false};
constexpr Field kEdit_e_vas_ucet{0x0200, 32, Enc::ZX, true};
constexpr FieldArray kEdit_e_error{0x0220, 32, 10, Enc::Z, true};  // Edit_e_error1 ... 10
constexpr Field kEdit_e_test_mod{0x0360, 32, Enc::ZX, true};
constexpr Field kEdit_e_record_copy{0x0380, 32, Enc::ZX, true};

constexpr Field kCheck_e_testbit{0x03A0, 1, Enc::F, false};
constexpr Field kCheck_e_printer{0x03A2, 1, Enc::F, false};
constexpr Field kCombo_e_baud{0x03A3, 1, Enc::U8, false};  // 0 "57 600", 1 "9 600", 2 "115 200"
constexpr Field kCheck_e_uzavierky{0x03A5, 1, Enc::F, false};
constexpr Field kEdit_e_id_kb6100{0x03A7, 1, Enc::U8, false};
constexpr Field kCombo_e_handshake{0x03A8, 1, Enc::U8, false};  // 0 "RTS/CTS", 1 "DTR/DSR"

constexpr Field kE_zaokr_cb{0x0407, 1, Enc::U8, false};  // 0 ... 4 = "DPH1" ... "DPH5"
constexpr Field kCheck_e_dphbit{0x0409, 1, Enc::F, false};

constexpr Field kCodePagePcToModule{0x0591, 1, Enc::D, false};  // "PC  -> KR5100"
constexpr Field kCodePageModuleToPc{0x0592, 1, Enc::D, false};  // "KR5100 -> PC"
constexpr Field kCodePageModuleToPrn{0x0593, 1, Enc::D, false};  // "KR5100 -> PRN"
constexpr Field kCodeTableWindows{0x0594, 128, Enc::R, false};  // byte k: module code 128 + k
constexpr Field kCodeTableLatin2{0x0614, 128, Enc::R, false};

constexpr Field kEdit_e_x_close{0x0C00, 512, Enc::EX, true};
constexpr Field kEdit_e_day_close{0x0E00, 512, Enc::EX, true};
constexpr Field kEdit_e_kumul{0x1000, 512, Enc::EX, true};
constexpr Field kEdit_e_month_close{0x1200, 1024, Enc::EX, true};
constexpr Field kEdit_e_year_close{0x1600, 544, Enc::EX, true};

constexpr Field kEdit_e_date{0x1820, 16, Enc::Z, true};
constexpr Field kEdit_e_time{0x1830, 16, Enc::Z, true};
constexpr Field kEdit_e_record{0x1840, 16, Enc::Z, true};
constexpr Field kEdit_e_round_all{0x1850, 32, Enc::Z, true};
constexpr Field kEdit_e_record_du{0x1870, 32, Enc::Z, true};
constexpr Field kEdit_e_neplatny{0x1890, 32, Enc::Z, true};
constexpr Field kEdit_e_sales6{0x18F0, 32, Enc::Z, true};
constexpr Field kEdit_e_sales7{0x1910, 32, Enc::Z, true};
constexpr Field kEdit_e_sales8{0x1930, 32, Enc::Z, true};
constexpr Field kEdit_e_sales9{0x1950, 32, Enc::Z, true};
constexpr FieldArray kEdit_e_currencyN{0x1970, 5, 16, Enc::Z, true};  // Edit_e_currency1 ... 16
constexpr FieldArray kEdit_e_pay{0x19C0, 32, 16, Enc::Z, true};       // Edit_e_pay1 ... 16
constexpr Field kEdit_e_currency{0x1BC0, 15, Enc::Z, true};           // hidden "Mena" field
constexpr Field kCheck_e_showpay{0x1BCF, 1, Enc::F, false};
constexpr uint16_t kOstatneClearedByte = 0x1BEF;  // set to 0 whenever "Ostatné" reads
constexpr Field kEdit_e_sum{0x1BF0, 32, Enc::ZX, true};
constexpr Field kEdit_e_gt1{0x1C10, 32, Enc::Z, true};
constexpr Field kEdit_e_gt2{0x1C30, 32, Enc::Z, true};
constexpr Field kEdit_e_gt3{0x1C50, 32, Enc::Z, true};
constexpr Field kEdit_e_sumobr{0x1C70, 32, Enc::Z, true};
constexpr Field kEdit_e_pocdu_den{0x1C90, 32, Enc::Z, true};
constexpr Field kEdit_e_zap_all{0x1CB0, 32, Enc::Z, true};
constexpr Field kEdit_e_pocdu{0x1CD0, 32, Enc::Z, true};

constexpr Field kEdit_e_hlav_dph{0x1CF0, 512, Enc::EX, true};
constexpr Field kEdit_e_line_dph{0x1EF0, 256, Enc::EX, true};
constexpr Field kEdit_e_peta_dph{0x1FF0, 256, Enc::EX, true};
constexpr Field kEdit_e_peta_sum_dph{0x20F0, 256, Enc::EX, true};
constexpr Field kEdit_e_peta{0x21F0, 1024, Enc::EX, true};
constexpr Field kEdit_e_symbol_head{0x25F0, 1, Enc::C, false};
constexpr Field kEdit_e_long_underline_head{0x25F3, 1, Enc::U8, false};
constexpr Field kEdit_e_symbol_peta{0x25F6, 1, Enc::C, false};
constexpr Field kEdit_e_long_underline_peta{0x25F9, 1, Enc::U8, false};
constexpr Field kEdit_e_head{0x2603, 1024, Enc::EX, true};

constexpr Field kCheck_e_gr_head{0x3403, 1, Enc::F, false};
constexpr Field kLogoLength{0x3404, 2, Enc::L16, false};
constexpr Field kLogoData{0x3406, 18426, Enc::R, false};  // up to 0x7BFF

constexpr Field kEdit_e_dual_text{0x7C09, 32, Enc::Z, false};
constexpr uint16_t kMenaClearedByte1 = 0x7C30;  // both set to 0 whenever "Mena" reads
constexpr uint16_t kMenaClearedByte2 = 0x7CCD;
constexpr Field kPrnInitLength{0x7CCF, 2, Enc::L16, false};  // stored bytes of Edit_e_prn_init
constexpr Field kEdit_e_prn_init{0x7CD1, 47, Enc::EX, false};
constexpr Field kEdit_e_dsp_init{0x7D00, 16, Enc::EX, false};
constexpr Field kEdit_e_dsp_info{0x7D10, 16, Enc::EX, false};
constexpr Field kEdit_e_dsp_1line{0x7D20, 16, Enc::EX, false};
constexpr Field kEdit_e_dsp_2line{0x7D30, 32, Enc::EX, false};
constexpr Field kCB_e_dsp_ctrl{0x7D50, 1, Enc::F, false};

// ---- Page ranges ------------------------------------------------------------------------------

constexpr Range kResetCounterRange{0x0000, 0x01A0};
constexpr Range kIdentificationReadRange{0x019B, 0x0200};
constexpr Range kIdentificationHeadRange{0x2603, 0x2A03};  // read after the identification
constexpr Range kIdentificationWriteRange{0x01F0, 0x0200};
constexpr Range kKonfiguraciaRange{0x0200, 0x03A0};
constexpr Range kModuleSetupRange{0x03A0, 0x0400};
constexpr Range kDphReadRange{0x0407, 0x0590};
constexpr Range kKodovanieRange{0x0591, 0x0694};
constexpr Range kUzavierkoveRange{0x0C00, 0x1820};
constexpr Range kOstatneRange{0x1820, 0x1CF0};
constexpr Range kPlatidlaRange{0x1970, 0x1BD0};
constexpr Range kTestReceiptLabelsRange{0x1970, 0x1BC0};
constexpr Range kTextyVDokladeRange{0x1CF0, 0x25F0};
constexpr Range kHlavickaReadRange{0x25F0, 0x3603};
constexpr Range kHlavickaWriteRange{0x25F0, 0x3403};
constexpr Range kPrnInitRange{0x7CCE, 0x7D00};  // second range of "Hlavička", read and write
constexpr uint16_t kLogoWriteFirst = 0x3403;     // logo write: [0x3403, end of logo data)
constexpr uint16_t kLogoWriteLimit = 0x7D51;     // ... but never past this
constexpr Range kMenaReadRange{0x7C00, 0x7D51};
constexpr Range kMenaWriteRange{0x7C07, 0x7CCE};
constexpr Range kDisplejRange{0x7D00, 0x7D51};
constexpr Range kBackupReadRange{0x0000, 0x7D51};
constexpr Range kBackupWriteRange{0x0000, 0x7D52};

// Blocks 0 ... 62 are all any operation transfers; 0x7E00 ... 0x7F50 live only in image and file.
constexpr uint16_t kTransferLimit = 0x7E00;

// ---- Table of every named field (checks and tools walk it) --------------------------------------

struct NamedField {
  std::string_view name;
  Field field;
};

inline constexpr std::array kFieldTable{
    NamedField{"ResetCount", kResetCount},
    NamedField{"Edit_e_manufacturer", kEdit_e_manufacturer},
    NamedField{"Edit_e_pred_dkp", kEdit_e_pred_dkp},
    NamedField{"Edit_e_vas_ucet", kEdit_e_vas_ucet},
    NamedField{"Edit_e_error1", kEdit_e_error.at(1)},
    NamedField{"Edit_e_error10", kEdit_e_error.at(10)},
    NamedField{"Edit_e_test_mod", kEdit_e_test_mod},
    NamedField{"Edit_e_record_copy", kEdit_e_record_copy},
    NamedField{"Check_e_testbit", kCheck_e_testbit},
    NamedField{"Check_e_printer", kCheck_e_printer},
    NamedField{"Combo_e_baud", kCombo_e_baud},
    NamedField{"Check_e_uzavierky", kCheck_e_uzavierky},
    NamedField{"Edit_e_id_kb6100", kEdit_e_id_kb6100},
    NamedField{"Combo_e_handshake", kCombo_e_handshake},
    NamedField{"e_zaokr_cb", kE_zaokr_cb},
    NamedField{"Check_e_dphbit", kCheck_e_dphbit},
    NamedField{"RadioGroup1", kCodePagePcToModule},
    NamedField{"RadioGroup3", kCodePageModuleToPc},
    NamedField{"RadioGroup2", kCodePageModuleToPrn},
    NamedField{"CodeTableWindows", kCodeTableWindows},
    NamedField{"CodeTableLatin2", kCodeTableLatin2},
    NamedField{"Edit_e_x_close", kEdit_e_x_close},
    NamedField{"Edit_e_day_close", kEdit_e_day_close},
    NamedField{"Edit_e_kumul", kEdit_e_kumul},
    NamedField{"Edit_e_month_close", kEdit_e_month_close},
    NamedField{"Edit_e_year_close", kEdit_e_year_close},
    NamedField{"Edit_e_date", kEdit_e_date},
    NamedField{"Edit_e_time", kEdit_e_time},
    NamedField{"Edit_e_record", kEdit_e_record},
    NamedField{"Edit_e_round_all", kEdit_e_round_all},
    NamedField{"Edit_e_record_du", kEdit_e_record_du},
    NamedField{"Edit_e_neplatny", kEdit_e_neplatny},
    NamedField{"Edit_e_sales6", kEdit_e_sales6},
    NamedField{"Edit_e_sales7", kEdit_e_sales7},
    NamedField{"Edit_e_sales8", kEdit_e_sales8},
    NamedField{"Edit_e_sales9", kEdit_e_sales9},
    NamedField{"Edit_e_currency1", kEdit_e_currencyN.at(1)},
    NamedField{"Edit_e_currency16", kEdit_e_currencyN.at(16)},
    NamedField{"Edit_e_pay1", kEdit_e_pay.at(1)},
    NamedField{"Edit_e_pay16", kEdit_e_pay.at(16)},
    NamedField{"Edit_e_currency", kEdit_e_currency},
    NamedField{"Check_e_showpay", kCheck_e_showpay},
    NamedField{"Edit_e_sum", kEdit_e_sum},
    NamedField{"Edit_e_gt1", kEdit_e_gt1},
    NamedField{"Edit_e_gt2", kEdit_e_gt2},
    NamedField{"Edit_e_gt3", kEdit_e_gt3},
    NamedField{"Edit_e_sumobr", kEdit_e_sumobr},
    NamedField{"Edit_e_pocdu_den", kEdit_e_pocdu_den},
    NamedField{"Edit_e_zap_all", kEdit_e_zap_all},
    NamedField{"Edit_e_pocdu", kEdit_e_pocdu},
    NamedField{"Edit_e_hlav_dph", kEdit_e_hlav_dph},
    NamedField{"Edit_e_line_dph", kEdit_e_line_dph},
    NamedField{"Edit_e_peta_dph", kEdit_e_peta_dph},
    NamedField{"Edit_e_peta_sum_dph", kEdit_e_peta_sum_dph},
    NamedField{"Edit_e_peta", kEdit_e_peta},
    NamedField{"Edit_e_symbol_head", kEdit_e_symbol_head},
    NamedField{"Edit_e_long_underline_head", kEdit_e_long_underline_head},
    NamedField{"Edit_e_symbol_peta", kEdit_e_symbol_peta},
    NamedField{"Edit_e_long_underline_peta", kEdit_e_long_underline_peta},
    NamedField{"Edit_e_head", kEdit_e_head},
    NamedField{"Check_e_gr_head", kCheck_e_gr_head},
    NamedField{"LogoLength", kLogoLength},
    NamedField{"LogoData", kLogoData},
    NamedField{"Edit_e_dual_text", kEdit_e_dual_text},
    NamedField{"PrnInitLength", kPrnInitLength},
    NamedField{"Edit_e_prn_init", kEdit_e_prn_init},
    NamedField{"Edit_e_dsp_init", kEdit_e_dsp_init},
    NamedField{"Edit_e_dsp_info", kEdit_e_dsp_info},
    NamedField{"Edit_e_dsp_1line", kEdit_e_dsp_1line},
    NamedField{"Edit_e_dsp_2line", kEdit_e_dsp_2line},
    NamedField{"CB_e_dsp_ctrl", kCB_e_dsp_ctrl},
};

}  // namespace eeprom
