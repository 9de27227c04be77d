/*
 * Checks the constant EEPROM field table and page ranges, without reading any image contents.
 * Fields are sorted by address and each is checked against the transfer limit, the image size and
 * its next neighbour. Array fields are checked to step by their element width, and each page's
 * address range is checked to enclose every field that page edits. The tests need no setup and
 * share no state, so they run in any order.
 */
#include "model/eeprom_map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "model/memory_image.h"

namespace {

using namespace eeprom;

TEST(EepromMap, FieldsLieInsideTransferredBlocksAndNeverOverlap) {
  // The constant table is copied so it can be sorted by address. Once sorted, comparing each field
  // only with the next one is enough to find any overlap.
  std::vector<NamedField> fields(kFieldTable.begin(), kFieldTable.end());
  std::sort(fields.begin(), fields.end(),
            [](const NamedField& a, const NamedField& b) { return a.field.address < b.field.address; });
  for (size_t i = 0; i < fields.size(); ++i) {
    const Field& f = fields[i].field;
    EXPECT_GT(f.width, 0) << fields[i].name;
    // Both limits apply. A field ending exactly at kTransferLimit passes, because end() is
    // compared with less-or-equal.
    EXPECT_LE(f.end(), size_t{kTransferLimit}) << fields[i].name;
    EXPECT_LE(f.end(), kEepromImageSize) << fields[i].name;
    if (i + 1 < fields.size()) {
      EXPECT_LE(f.end(), fields[i + 1].field.address)
          << fields[i].name << " overlaps " << fields[i + 1].name;
    }
    // A code page may be set only on the text encodings Z, ZX and EX. A code page on any other
    // encoding fails here.
    const bool text = f.enc == Enc::Z || f.enc == Enc::ZX || f.enc == Enc::EX;
    if (f.codePage) {
      EXPECT_TRUE(text) << fields[i].name;
    }
  }
}

TEST(EepromMap, ArraysStepByTheirWidth) {
  // at() counts from 1. Element 10 therefore lies nine strides of 32 bytes past the base: 0x0220 +
  // 288 = 0x0340.
  EXPECT_EQ(kEdit_e_error.at(10).address, 0x0220 + 32 * 9);
  // The end of the error array must meet the next field exactly, which rules out both a gap and an
  // overlap.
  EXPECT_EQ(kEdit_e_error.end(), size_t{kEdit_e_test_mod.address});
  // Currency names step by 5 bytes. The 16th starts at 0x1970 + 75 = 0x19BB, and the array's end
  // must meet the first payment text.
  EXPECT_EQ(kEdit_e_currencyN.at(16).address, 0x1970 + 5 * 15);
  EXPECT_EQ(kEdit_e_currencyN.end(), size_t{kEdit_e_pay.address});
  EXPECT_EQ(kEdit_e_pay.end(), size_t{kEdit_e_currency.address});
  EXPECT_EQ(kLogoData.end(), 0x7C00u);
}

TEST(EepromMap, EveryPageRangeHoldsItsFields) {
  struct Case {
    const char* page;
    Range range;
    std::vector<Field> fields;
  };
  std::vector<Field> payments, errors;
  // Both payment arrays have 16 elements and the error array has 10. The page lists take every
  // element, then add the single fields the page also edits.
  for (int n = 1; n <= 16; ++n) {
    payments.push_back(kEdit_e_currencyN.at(n));
    payments.push_back(kEdit_e_pay.at(n));
  }
  for (int n = 1; n <= 10; ++n) errors.push_back(kEdit_e_error.at(n));
  errors.insert(errors.end(), {kEdit_e_vas_ucet, kEdit_e_test_mod, kEdit_e_record_copy});
  payments.insert(payments.end(), {kEdit_e_currency, kCheck_e_showpay});

  // Each case pairs a page with the range it reads or writes and with the fields shown on it. Some
  // pages have separate read and write ranges, and the write range must still hold the fields that
  // are written.
  const Case cases[] = {
      {"reset counter", kResetCounterRange, {kResetCount}},
      {"identification", kIdentificationReadRange, {kEdit_e_manufacturer, kEdit_e_pred_dkp}},
      {"identification write", kIdentificationWriteRange, {kEdit_e_pred_dkp}},
      {"Konfigurácia", kKonfiguraciaRange, errors},
      {"module setup", kModuleSetupRange,
       {kCheck_e_testbit, kCheck_e_printer, kCombo_e_baud, kCheck_e_uzavierky, kEdit_e_id_kb6100,
        kCombo_e_handshake}},
      {"DPH", kDphReadRange, {kE_zaokr_cb, kCheck_e_dphbit}},
      {"Kódovanie", kKodovanieRange,
       {kCodePagePcToModule, kCodePageModuleToPrn, kCodePageModuleToPc, kCodeTableWindows, kCodeTableLatin2}},
      {"Uzávierkové", kUzavierkoveRange,
       {kEdit_e_x_close, kEdit_e_day_close, kEdit_e_kumul, kEdit_e_month_close,
        kEdit_e_year_close}},
      {"Ostatné", kOstatneRange,
       {kEdit_e_date, kEdit_e_time, kEdit_e_record, kEdit_e_round_all, kEdit_e_record_du,
        kEdit_e_neplatny, kEdit_e_sales6, kEdit_e_sales7, kEdit_e_sales8, kEdit_e_sales9,
        kEdit_e_sum, kEdit_e_gt1, kEdit_e_gt2, kEdit_e_gt3, kEdit_e_sumobr, kEdit_e_pocdu_den,
        kEdit_e_zap_all, kEdit_e_pocdu}},
      {"Platidla", kPlatidlaRange, payments},
      {"Texty v doklade", kTextyVDokladeRange,
       {kEdit_e_hlav_dph, kEdit_e_line_dph, kEdit_e_peta_dph, kEdit_e_peta_sum_dph, kEdit_e_peta}},
      {"Hlavička", kHlavickaWriteRange,
       {kEdit_e_symbol_head, kEdit_e_long_underline_head, kEdit_e_head}},
      {"printer init", kPrnInitRange, {kPrnInitLength, kEdit_e_prn_init}},
      {"Mena", kMenaReadRange, {kEdit_e_dual_text}},
      {"Mena write", kMenaWriteRange, {kEdit_e_dual_text}},
      {"Displej", kDisplejRange,
       {kEdit_e_dsp_init, kEdit_e_dsp_info, kEdit_e_dsp_1line, kEdit_e_dsp_2line, kCB_e_dsp_ctrl}},
  };
  for (const auto& c : cases) {
    for (const Field& f : c.fields) {
      // std::hex prints the failing field's address in the same form the map uses.
      EXPECT_TRUE(RangeHolds(c.range, f)) << c.page << ": field at 0x" << std::hex << f.address;
    }
  }
  // Bytes that a page clears must also lie inside the range that page reads.
  EXPECT_TRUE(kOstatneRange.contains(kOstatneClearedByte));
  EXPECT_TRUE(kMenaReadRange.contains(kMenaClearedByte1));
  EXPECT_TRUE(kMenaReadRange.contains(kMenaClearedByte2));
  // The backup write range may not reach past the transferred part of the image.
  EXPECT_LE(kBackupWriteRange.last, kTransferLimit);
}

}  // namespace
