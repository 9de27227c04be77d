#include "model/selective_restore.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Case {
  std::vector<std::string> names;
  std::vector<uint16_t> blocks;
  // Every byte of the result: the file's inside these ranges, the module's elsewhere.
  std::vector<std::pair<size_t, size_t>> fromFile;
};

TEST(SelectiveRestore, OnlyTheChosenFieldsBytesComeFromTheFile) {
  const Case cases[] = {
      // Two fields of one block, their neighbours ("Doklad", the rest of block 12) left alone.
      {{"Texty / Ostatné / Dátum", "Texty / Ostatné / Čas"}, {12}, {{0x1820, 0x1840}}},
      // One byte between two unchosen ones; a record across two blocks.
      {{"Konfigurácia / Komunikačná rýchlosť", "Texty / Uzávierkové / Štatistika (súčet uzávierok)"},
       {1, 9, 10},
       {{0x03A3, 0x03A4}, {0x1200, 0x1600}}},
      // Three blocks for the header; the uninterpreted tail of block 62.
      {{"Hlavička / Doplňujúca hlavička", "Neinterpretované bajty 0x7D51"},
       {19, 20, 21, 62},
       {{0x2603, 0x2A03}, {0x7D51, 0x7E00}}},
      // Blanks as a shell might leave them; a name given twice counts once.
      {{"Texty / Ostatné /  Číslo DU", "Kódovanie / PC -> KR5100", "Texty / Ostatné / Číslo  DU"},
       {2, 14},
       {{0x0591, 0x0592}, {0x1CD0, 0x1CF0}}},
  };
  MemoryImage module(kEepromImageSize), file(kEepromImageSize);
  for (size_t i = 0; i < module.size(); ++i) {
    module[i] = static_cast<uint8_t>(i);
    file[i] = static_cast<uint8_t>(~i);
  }
  for (const Case& c : cases) {
    std::string unknown;
    const auto fields = FindCompareFields(c.names, &unknown);
    ASSERT_TRUE(fields) << unknown;
    EXPECT_EQ(BlocksHolding(*fields), c.blocks) << c.names[0];
    MemoryImage merged = module;
    PutFields(merged, file, *fields);
    for (size_t i = 0; i < merged.size(); ++i) {
      bool chosen = false;
      for (const auto& [from, to] : c.fromFile) chosen = chosen || (i >= from && i < to);
      ASSERT_EQ(merged[i], chosen ? file[i] : module[i]) << c.names[0] << " at " << i;
    }
  }
}

TEST(SelectiveRestore, NamesAreCheckedAndAFieldIsWrittenOnlyWhenAllItsBlocksAre) {
  std::string unknown;
  EXPECT_FALSE(FindCompareFields({"Texty / Ostatné / Dátum", "Edit_e_pay2"}, &unknown));
  EXPECT_EQ(unknown, "Edit_e_pay2");
  EXPECT_FALSE(FindCompareFields({"texty / ostatné / dátum"}, &unknown));

  EXPECT_EQ(SplitFieldNames(" A / B ,C,, D  E ,"), (std::vector<std::string>{"A / B", "C", "D E"}));

  const auto fields = FindCompareFields({"Hlavička / Doplňujúca hlavička", "Texty / Ostatné / Dátum"}, &unknown);
  ASSERT_TRUE(fields);
  EXPECT_EQ(FieldsWrittenWhole(*fields, {12, 19, 20}), (std::vector<std::string>{"Texty / Ostatné / Dátum"}));
  EXPECT_EQ(FieldsWrittenWhole(*fields, {12, 19, 20, 21}).size(), 2u);
  EXPECT_TRUE(FieldsWrittenWhole(*fields, {}).empty());
  EXPECT_EQ(WrittenFieldsText(*fields, {12}),
            "Zapísané polia: Texty / Ostatné / Dátum. Nezapísané polia: Hlavička / Doplňujúca hlavička.");
  EXPECT_EQ(WrittenFieldsText(*fields, {}),
            "Zapísané polia: žiadne. Nezapísané polia: Hlavička / Doplňujúca hlavička, Texty / Ostatné / Dátum.");

  const auto runs = BlockRuns({1, 9, 10, 62});
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[1].first, 9 * 512);
  EXPECT_EQ(runs[1].last, 11 * 512);
  EXPECT_EQ(runs[2].last, 0x7E00);
}

}  // namespace
