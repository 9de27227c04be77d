/*
 * Checks how a module image and a file image are compared field by field. The compare fields must
 * tile the transferred bytes in address order under unique, human-readable names. CompareImages
 * lists only the fields that differ, in address order, and gives both values as the pages show
 * them. Text is decoded with control bytes escaped and is optionally recoded. JSON and plain-text
 * output and the one-line text helpers are covered too.
 */
#include "model/image_compare.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "model/eeprom_map.h"
#include "model/memory_image.h"
#include "model/shown_text.h"

namespace {

// Copies raw bytes with no terminator added. Callers that need one put it in the string
// themselves, as the header case does with "\x03".
void Put(MemoryImage& image, size_t address, const std::string& bytes) {
  std::copy(bytes.begin(), bytes.end(), image.data() + address);
}

// The names are what a person reads and what --only takes: page first, the
// page's own caption, never a control's name, each one once.
TEST(ImageCompare, TheFieldsCoverEveryTransferredByteOnceInAddressOrderUnderUniqueNames) {
  // next holds the address where the following field must start. Ending at kTransferLimit proves
  // the fields cover every transferred byte once, with no gap.
  size_t next = 0;
  std::set<std::string> names;
  for (const CompareField& f : CompareFields()) {
    EXPECT_EQ(f.field.address, next) << f.name << " " << f.caption;
    next = f.field.end();
    // insert().second is false for a name seen before.
    EXPECT_TRUE(names.insert(f.name).second) << "twice: " << f.name;
    // A comma is forbidden in names because field names given to --only are split at commas.
    EXPECT_EQ(f.name.find(','), std::string::npos) << f.name;
    for (const char* internal : {"Edit_", "Check_", "Combo_", "Radio", "CB_", "e_zaokr", "Label"})
      EXPECT_EQ(f.name.find(internal), std::string::npos) << f.name;
  }
  EXPECT_EQ(next, eeprom::kTransferLimit);
  // Returns the address of the named field, or 0xFFFF when no field has that name, so a missing
  // name makes the comparison below fail.
  const auto named = [](const std::string& name) {
    for (const CompareField& f : CompareFields())
      if (f.name == name) return f.field.address;
    return uint16_t{0xFFFF};
  };
  EXPECT_EQ(named("Konfigurácia / Text tlačený pred DKP"), eeprom::kEdit_e_pred_dkp.address);
  EXPECT_EQ(named("Hlavička / Doplňujúca hlavička"), eeprom::kEdit_e_head.address);
  EXPECT_EQ(named("Texty / Platidla / 10.Platidlo"), eeprom::kEdit_e_pay.at(10).address);
  EXPECT_EQ(named("Texty / Texty v doklade / Podčiarknutie X"), eeprom::kEdit_e_long_underline_peta.address);
}

TEST(ImageCompare, ListsEachDifferingFieldWithBothValuesAsThePagesShowThem) {
  MemoryImage module(kEepromImageSize), file(kEepromImageSize);
  // Two identical images produce no differences.
  EXPECT_TRUE(CompareImages(module, file, false).empty());

  Put(module, eeprom::kEdit_e_pay.at(3).address, "Karta");
  Put(file, eeprom::kEdit_e_pay.at(3).address, "Stravenky");
  // Stored value n is shown as DPH(n+1): 0 becomes "DPH1" and 2 becomes "DPH3".
  module[eeprom::kE_zaokr_cb.address] = 0;
  file[eeprom::kE_zaokr_cb.address] = 2;
  file[eeprom::kCombo_e_baud.address] = 1;          // 0 = "57 600", 1 = "9 600"
  file[eeprom::kCheck_e_testbit.address] = 1;
  file[eeprom::kCodePageModuleToPrn.address] = '2';
  // Only the second byte of the length is set, and the expected value is 16, not 4096. The second
  // byte is therefore the low one.
  file[eeprom::kLogoLength.address + 1] = 0x10;     // L16
  Put(module, eeprom::kEdit_e_head.address, "\x03");
  // Each CR LF shows as " ↵ " and the final one is dropped. A header holding only the terminator
  // shows as empty.
  Put(file, eeprom::kEdit_e_head.address, "Riadok 1\r\nRiadok 2\r\n\x03");
  file[0x7E10] = 0x55;  // never read from the module: not compared
  file[0x01C5] = 0x07;  // uninterpreted bytes

  const auto d = CompareImages(module, file, false);
  // Eight of the nine changes differ within compared fields. The byte at 0x7E10 lies beyond the
  // transferred part.
  ASSERT_EQ(d.size(), 8u);
  struct Expected {
    const char* name;
    const char* moduleValue;
    const char* fileValue;
  };
  // Entries come in address order. An uninterpreted block is listed under its block start, and its
  // value shows 16 bytes from the first differing byte, followed by an ellipsis.
  const Expected expected[] = {
      {"Neinterpretované bajty 0x01C0", "0x01C5: 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 …",
       "0x01C5: 07 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 …"},
      {"Konfigurácia / TEST mód ON/OFF", "nie", "áno"},
      {"Konfigurácia / Komunikačná rýchlosť", "57 600", "9 600"},
      {"DPH / Zaokrúhlovanie", "DPH1", "DPH3"},
      {"Kódovanie / KR5100 -> PRN", "0", "ZA 1250 -> Latin 2"},
      {"Texty / Platidla / 3. Platidlo", "Karta", "Stravenky"},
      {"Hlavička / Doplňujúca hlavička", "", "Riadok 1 \u21B5 Riadok 2"},
      {"Hlavička / Grafické logo – dĺžka", "0", "16"},
  };
  for (size_t i = 0; i < d.size(); ++i) {
    EXPECT_EQ(d[i].name, expected[i].name) << i;
    EXPECT_EQ(d[i].moduleValue, expected[i].moduleValue) << i;
    EXPECT_EQ(d[i].fileValue, expected[i].fileValue) << i;
  }
  // caption is the page's own label without the page path, and address is where the field starts.
  EXPECT_EQ(d[5].caption, "3. Platidlo");
  EXPECT_EQ(d[5].address, 0x1A00);
}

TEST(ImageCompare, TextsAreDecodedSafelyAndRecodedWhenThePagesRecode) {
  MemoryImage module(kEepromImageSize), file(kEepromImageSize);
  // "Š" is 0xE6 in code page 852 and 0x8A in 1250; ESC must not reach a terminal.
  Put(file, eeprom::kEdit_e_pay.at(1).address, "\xE6" "ek\x1B[2J");
  const auto plain = CompareImages(module, file, false);
  // The flag asks CompareImages to recode the text as the pages do.
  const auto recoded = CompareImages(module, file, true);
  ASSERT_EQ(plain.size(), 1u);
  ASSERT_EQ(recoded.size(), 1u);
  // With recoding, 0xE6 is read as the code page 852 "Š". Without it, the same byte keeps its 1250
  // meaning, "ć". ESC, 27, becomes "~27~" in both cases.
  EXPECT_EQ(recoded[0].fileValue, "Šek~27~[2J");
  EXPECT_EQ(plain[0].fileValue, "ćek~27~[2J");

  const std::string json = DifferencesJson(recoded);
  EXPECT_NE(json.find("\"file\": \"Šek~27~[2J\""), std::string::npos) << json;
  EXPECT_EQ(JsonString("a\"b\\c\x01"), "\"a\\\"b\\\\c\\u0001\"");
  // An empty list still produces one line of text.
  EXPECT_EQ(DifferencesText({}), "Žiadne rozdiely.\n");
}

TEST(ShownText, EveryByteWithoutPrintableFormIsEscaped) {
  // NUL, CR, LF and DEL each become ~decimal~.
  EXPECT_EQ(OneLineText(std::string("a\0b\r\n\x7F", 6)), "a~0~b~13~~10~~127~");
  EXPECT_EQ(OneLineMemo("A\r\nB\r\n"), "A \u21B5 B");
}

}  // namespace
