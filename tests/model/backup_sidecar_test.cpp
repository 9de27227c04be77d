/*
 * Checks the text written beside a backup image: its exact layout, that parsing it and formatting
 * again gives the same text, which inputs are refused, and the question asked when the file's
 * module differs from the connected one. FormatBackupSidecar and ParseBackupSidecar are tested as
 * a pair, and OriginQuestion compares the parsed serial and firmware with the module's own.
 */
#include "model/backup_sidecar.h"

#include <gtest/gtest.h>

namespace {

BackupSidecar Facts() {
  BackupSidecar s;
  s.operation = "restore";
  s.taken.year = 2026, s.taken.month = 12, s.taken.day = 13;
  s.taken.hour = 9, s.taken.minute = 15, s.taken.second = 2, s.taken.millisecond = 0;
  s.fiscalSerial = "KR00123";
  s.cardSerial = 98765;
  s.firmware = "V1.23";
  s.activation = "Pamäť je aktivovaná !";
  s.tool = "kr5100sk (Vazoza KR5100SK 1.1_beta4)";
  return s;
}

TEST(BackupSidecar, TextAndItsReading) {
  const std::string text = FormatBackupSidecar(Facts());
  EXPECT_EQ(text,
            "kr5100sk-zaloha: 1\n"
            "operation: restore\n"
            "time: 2026-12-13 09:15:02\n"
            "fiscal_serial: KR00123\n"
            "card_serial: 98765\n"
            "firmware: V1.23\n"
            "activation: Pamäť je aktivovaná !\n"
            "tool: kr5100sk (Vazoza KR5100SK 1.1_beta4)\n");
  const auto read = ParseBackupSidecar(text);
  ASSERT_TRUE(read);
  // Formatting the parsed facts again must give the same text byte for byte, so each field
  // survives the round trip.
  EXPECT_EQ(FormatBackupSidecar(*read), text);

  // Whatever the module sent stays on its line.
  BackupSidecar odd = Facts();
  // The CR LF inside the value must not start a new line, or the injected fiscal_serial key would
  // be read back instead of the real serial.
  odd.firmware = "V1\r\nfiscal_serial: KR99999";
  // A missing card serial must come back missing after the round trip.
  odd.cardSerial.reset();
  const auto back = ParseBackupSidecar(FormatBackupSidecar(odd));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->fiscalSerial, "KR00123");
  EXPECT_FALSE(back->cardSerial);
}

// The version line must read 1; CR LF endings, unknown keys and lines without a colon are
// accepted; a text holding only the version line is still a sidecar; text longer than
// kSidecarMaxBytes is refused.
TEST(BackupSidecar, WhatIsNotASidecar) {
  struct Case {
    std::string text;
    bool sidecar;
    const char* serial;
  } cases[] = {
      {"", false, ""},
      {"0x19E0  Edit_e_pay2 \"2. Platidlo\": modul \"A\", súbor \"B\"\n", false, ""},
      {"kr5100sk-zaloha: 2\nfiscal_serial: KR1\n", false, ""},
      {"kr5100sk-zaloha: 1\r\nfiscal_serial: KR00077\r\nnoise\nnew_key: x\n", true, "KR00077"},
      {"kr5100sk-zaloha: 1", true, ""},
      {"kr5100sk-zaloha: 1\n" + std::string(kSidecarMaxBytes, 'x'), false, ""},
  };
  for (const Case& c : cases) {
    const auto read = ParseBackupSidecar(c.text);
    EXPECT_EQ(read.has_value(), c.sidecar) << c.text.substr(0, 40);
    if (read) {
      EXPECT_EQ(read->fiscalSerial, c.serial);
    }
  }
  // A card serial that does not fit is no card serial.
  const auto big = ParseBackupSidecar("kr5100sk-zaloha: 1\ncard_serial: 99999999999\n");
  // The file is still accepted; only the card serial is dropped.
  ASSERT_TRUE(big);
  EXPECT_FALSE(big->cardSerial);
}

// No question when serial and firmware match, or when the file has neither; otherwise there is one
// sentence per difference, serial first, then firmware, and a single "Zapísať?" at the end.
TEST(BackupSidecar, OriginQuestionNamesBothModules) {
  BackupSidecar file = Facts();
  struct Case {
    const char* fileSerial;
    const char* fileFirmware;
    const char* moduleSerial;
    const char* moduleFirmware;
    const char* question;  // nullptr: written without asking
  } cases[] = {
      {"KR00123", "V1.23", "KR00123", "V1.23", nullptr},
      {"", "", "KR00123", "V1.23", nullptr},
      {"KR00077", "V1.23", "KR00123", "V1.23", "Súbor pochádza z modulu KR00077, pripojený je KR00123. Zapísať?"},
      {"KR00123", "V1.10", "KR00123", "V1.23",
       "Súbor pochádza z modulu s firmware V1.10, pripojený modul má firmware V1.23. Zapísať?"},
      {"KR00077", "V1.10", "KR00123", "V1.23",
       "Súbor pochádza z modulu KR00077, pripojený je KR00123. Súbor pochádza z modulu s firmware V1.10, "
       "pripojený modul má firmware V1.23. Zapísať?"},
  };
  for (const Case& c : cases) {
    // The same facts are reused for every case; only serial and firmware are overwritten.
    file.fiscalSerial = c.fileSerial;
    file.firmware = c.fileFirmware;
    const auto q = OriginQuestion(file, c.moduleSerial, c.moduleFirmware);
    if (c.question == nullptr) {
      EXPECT_FALSE(q) << *q;
    } else {
      ASSERT_TRUE(q) << c.fileSerial;
      EXPECT_EQ(*q, c.question);
    }
  }
}

}  // namespace
