// Exporting documents: the file holds each heading and text as the page shows
// it, or, when the export does not finish, the chosen name is left as it was.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "service/journal_export.h"
#include "support/scratch_files.h"
#include "transfer/fake_block_device.h"

namespace {

// Documents whose texts lie back to back from 0x1F0 on, so that neighbours share blocks.
struct Texts {
  // Three texts of 16, 14 and 9 bytes start at 496 (0x1F0). The first ends exactly at 512 and the
  // other two lie in the block that starts there, so only blocks 0 and 512 are needed.
  Texts() : device(8192) {
    uint32_t at = 0x1F0;
    const char* texts[] = {"PRVY\r\nriadok 2\r\n", "DRUHY \x1B koniec", "TRETI\rx\n\n"};
    for (int k = 0; k < 3; ++k) {
      JournalHeader h;
      h.recordIndex = k;
      h.number = 10 + k;
      h.date = {2025, 3, 3 + k};
      h.textStart = at;
      h.textEnd = at + std::strlen(texts[k]);
      std::memcpy(device.memory.data() + at, texts[k], std::strlen(texts[k]));
      // Each text begins where the previous one ends, e.g. the second spans 512 to 526.
      at = static_cast<uint32_t>(h.textEnd);
      rows.push_back(h);
    }
  }
  FakeBlockDevice device;
  std::vector<JournalHeader> rows;
};

TEST(JournalExport, WritesEachHeadingAndTextAsThePageShowsIt) {
  ScratchDir dir("kr-journal-export");
  Texts t;
  const std::string path = dir.path("doklady.txt");
  JournalExportFeedback f;
  f.stopRequested = [] { return false; };
  ASSERT_EQ(ExportJournalTexts(t.device, t.rows, false, path, f), JournalExportEnd::Written);
  const std::vector<uint8_t> bytes = ReadFileBytes(path);
  // CRLF and a lone CR both become LF. The byte 0x1B is written as its decimal value between
  // tildes, and each text is followed by a blank line.
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()),
            "Doklad č. 10, 2025-03-03, hlavička č. 0\nPRVY\nriadok 2\n\n"
            "Doklad č. 11, 2025-03-04, hlavička č. 1\nDRUHY ~27~ koniec\n\n"
            "Doklad č. 12, 2025-03-05, hlavička č. 2\nTRETI\nx\n\n\n");
  // The three texts share two blocks: each read once.
  EXPECT_EQ(t.device.addresses(), (std::vector<uint32_t>{0, 512}));
  // Only the owner may read and write the exported file.
  EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST(JournalExport, AStoppedOrFailedExportLeavesTheChosenNameAsItWas) {
  ScratchDir dir("kr-journal-export");
  const std::string path = dir.path("doklady.txt");
  WriteFileBytes(path, {'s', 't', 'a', 'r', 'y'});
  struct Case {
    const char* what;
    JournalExportEnd expected;
    std::function<bool(const FakeBlockDevice::Call&)> fail;
    std::function<bool()> stop;
  };
  int asked = 0;
  // In the first case the read of block 512 fails after block 0 was read. In the second, the stop
  // callback answers false on its first query and true on every later one.
  const Case cases[] = {
      {"a read fails", JournalExportEnd::ReadFailed, [](const auto& c) { return c.address == 512; },
       [] { return false; }},
      {"cancelled", JournalExportEnd::Stopped, nullptr, [&asked] { return ++asked > 1; }},
  };
  for (const Case& c : cases) {
    Texts t;
    t.device.failIf = c.fail;
    JournalExportFeedback f;
    f.stopRequested = c.stop;
    EXPECT_EQ(ExportJournalTexts(t.device, t.rows, false, path, f), c.expected) << c.what;
    EXPECT_EQ(ReadFileBytes(path), (std::vector<uint8_t>{'s', 't', 'a', 'r', 'y'})) << c.what;
    // The folder must hold only the old file, so no partial output remains under any name.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path(".")), {}), 1) << c.what << ": no temporary left";
  }
}

TEST(JournalExport, DateRangesAndTheCsv) {
  ScratchDir dir("kr-journal-export");
  Texts t;
  // A default header stands for an undated document. It is left out whenever either bound is set,
  // is counted when neither is, and shows in the CSV as 1899-12-30 with zeros elsewhere.
  t.rows.push_back(JournalHeader{});  // no date
  t.rows.back().recordIndex = 3;
  using D = prom::CalendarDate;
  EXPECT_EQ(RowsInDateRange(t.rows, D{2025, 3, 4}, D{2025, 3, 4}).size(), 1u);
  EXPECT_EQ(RowsInDateRange(t.rows, D{2025, 3, 4}, std::nullopt).size(), 2u);
  EXPECT_EQ(RowsInDateRange(t.rows, std::nullopt, D{2025, 3, 3}).size(), 1u);
  EXPECT_EQ(RowsInDateRange(t.rows, std::nullopt, std::nullopt).size(), 4u);

  const std::string csv = dir.path("zoznam.csv");
  ASSERT_TRUE(SaveJournalCsv(t.rows, csv));
  const std::vector<uint8_t> bytes = ReadFileBytes(csv);
  const std::string text(bytes.begin(), bytes.end());
  EXPECT_EQ(text.substr(0, text.find("\r\n")), "Hlavička č.,Položka,Dátum,Adresa,Koncová adr.,Prvý doklad,Posledný účet");
  // The address column is decimal, so a text start of 0x1F0 appears as 496.
  EXPECT_NE(text.find("\r\n0,10,2025-03-03,496,"), std::string::npos);
  EXPECT_NE(text.find("\r\n3,0,1899-12-30,0,0,0,0\r\n"), std::string::npos);
  size_t lines = 0;
  for (size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
  // The CSV has five CRLF-ended lines: the heading and one row for each of the four headers.
  EXPECT_EQ(lines, 5u);
}

}  // namespace
