/*
 * Drives the simulator through receipt and report commands and checks three views of the result:
 * the command log, the print log and the journal in memory 'M', parsed by Journal. Each test calls
 * startSim and builds on the demo journal of 37 documents, so the expected counts and closing
 * numbers follow from it. Requests that only answer are judged by the status byte they return, and
 * fault settings change how that byte is sent.
 */
#include "journal.h"
#include "module_clock.h"
#include "sim_fixture.h"

namespace {
class SimReports : public SimTest {
 protected:
  // Parses a snapshot: the 'M' bytes are loaded at offset 0 into a separate SimMemory of the same
  // size, so Journal never reads the live simulator memory.
  std::vector<JournalDoc> documents() {
    std::vector<uint8_t> m = sim->dump('M');
    SimMemory copy('M', m.size(), 0);
    copy.load(m, 0);
    return Journal(copy).documents();
  }
};

const std::string kEsc = "\x1b";

// The receipt of the composer's own example: Chlieb 1.20, paid 1.20 with payment 1 ("Sk").
std::string chliebReceipt() {
  // The receipt is one byte string: a begin, an item line with the name padded by 16 spaces, a
  // total, a payment and the end command, which the command log shows as five entries.
  return kEsc + "b" + "Chlieb" + std::string(16, ' ') + kEsc + "1" + "      1.20" + " EUR\r\n" + kEsc + "k" +
         "          1.20" + " EUR\r\n" + kEsc + "P1" + "         1.20" + " Sk" + "\r\n" + kEsc + "e";
}
}  // namespace

TEST_F(SimReports, ReceiptIsLoggedPrintedAndJournaled) {
  startSim();
  sim->setClock(CivilTime{2026, 4, 3, 9, 5, 0});
  client->write(chliebReceipt());
  ASSERT_TRUE(sim->waitForCommand("ESC e", 1000ms));
  EXPECT_EQ(sim->commandLog(), (std::vector<std::string>{"ESC b", "ESC 1 Chlieb 1.20 EUR", "ESC k 1.20 EUR",
                                                         "ESC P 1 1.20 Sk", "ESC e"}));
  ASSERT_EQ(sim->printLog().size(), 1u);
  EXPECT_NE(sim->printLog()[0].find("Chlieb"), std::string::npos);

  std::vector<JournalDoc> docs = documents();
  // The 37 demo documents plus this receipt make 38, and docs[36], the former last one, loses its
  // last mark.
  ASSERT_EQ(docs.size(), 38u);
  const JournalDoc& d = docs.back();
  EXPECT_TRUE(d.last);
  EXPECT_FALSE(docs[36].last);
  EXPECT_EQ(d.number, 38u);
  EXPECT_EQ(d.kind, 'R');
  EXPECT_EQ(d.totalCents, 120);
  EXPECT_EQ(d.closing, 4);  // the period after the demo's third closing
  EXPECT_EQ(d.time, (CivilTime{2026, 4, 3, 9, 5, 0}));

  // The last document comes back on ESC Q.
  client->write("\x1bQ");
  std::string last = textOf(client->readQuiet(100ms, 1000ms));
  // Ten bytes: an eight-character label carrying the journal's document number, then CR LF.
  EXPECT_EQ(last.substr(0, 10), "DOC00038\r\n");
  EXPECT_NE(last.find("Chlieb"), std::string::npos);
}

TEST_F(SimReports, NegativeItemsDepositsAndRefusals) {
  startSim();
  struct Case {
    std::string bytes;
    std::vector<std::string> log;
    bool journaled;
  };
  const Case cases[] = {
      {kEsc + "bZlava" + kEsc + "8B     -2.50 EUR\r\n" + kEsc + "k         -2.50 EUR\r\n" + kEsc + "e",
       {"ESC b", "ESC 8 B Zlava -2.50 EUR", "ESC k -2.50 EUR", "ESC e"}, true},
      {kEsc + "V" + kEsc + "P:       100.00EUR\r\n" + kEsc + "e", {"ESC V", "ESC P 10 100.00 EUR", "ESC e"}, true},
      {kEsc + "v" + kEsc + "P1        50,00 EUR\r\n" + kEsc + "e", {"ESC v", "ESC P 1 50.00 EUR", "ESC e"}, true},
      {kEsc + "bRozok" + kEsc + "1    1.2x EUR\r\n" + kEsc + "e", {"ESC b (refused: item price not a number)"}, false},
      {kEsc + "bRozok" + kEsc + "4    -1.00 EUR\r\n" + kEsc + "e", {"ESC b (refused: negative item without kind)"},
       false},
      {kEsc + "V" + kEsc + "1    1.00 EUR\r\n" + kEsc + "e", {"ESC V (refused: item outside a receipt)"}, false},
  };
  for (const Case& c : cases) {
    // All cases share one simulator, so each counts the documents already there and expects at
    // most one more.
    size_t before = documents().size();
    sim->clearLogs();
    client->write(c.bytes);
    // Waits on the first five characters of the last expected entry. A refused receipt logs only
    // its opening command with the reason, so the wait is on that command.
    ASSERT_TRUE(sim->waitForCommand(c.log.back().substr(0, 5), 1000ms)) << c.log.back();
    EXPECT_EQ(sim->commandLog(), c.log);
    EXPECT_EQ(documents().size(), before + (c.journaled ? 1 : 0)) << c.log.back();
  }
}

TEST_F(SimReports, CopyRequestsAnswerByWhatTheJournalHolds) {
  startSim();
  // Demo journal: 3-5 March 2025; each day a deposit, ten receipts, a daily closing;
  // documents 1..12 on the 3rd (12 = closing 1), 13..25 on the 4th, 26..37 on the 5th.
  struct Case {
    std::string request;
    uint8_t status;
  };
  // Each request gets one status byte: 0x06 (ACK) where the journal holds what is asked for, 0x15
  // (NAK) otherwise.
  const Case cases[] = {
      {"CB2025030302\r", 0x06},        {"CB2025030312\r", 0x15},   // a closing is not a document copy
      {"CB202503039999\r", 0x06},      {"CB2025030602\r", 0x15},
      {"CB2025030314\r\n", 0x15},      {"CB2025030414\r\n", 0x06},  // the journal page's CR LF form
      {"Cb1\r2\r", 0x06},              {"Cb2\r2\r", 0x15},
      {"CD202503031\r", 0x06},         {"CD202503032\r", 0x15},
      {"Xd20250301\r20250331\r", 0x06}, {"XD20250401\r20250430\r", 0x15},
      {"XP1\r3\r", 0x06},              {"XS3\r1\r", 0x15},
      {"Xd20250230\r20250301\r", 0x15},  // no such date
  };
  for (const Case& c : cases) {
    EXPECT_EQ(client->exchange(kEsc + c.request, 1), std::vector<uint8_t>{c.status}) << c.request;
  }
  expectSilence();
  // Each case adds one log entry, so entries 0, 6 and 10 belong to the first, seventh and eleventh
  // requests.
  EXPECT_EQ(sim->commandLog()[0], "ESC C B 20250303 02");
  EXPECT_EQ(sim->commandLog()[6], "ESC C b 1 2");
  EXPECT_EQ(sim->commandLog()[10], "ESC X d 20250301 20250331");

  sim->faults().setNakCopyRequests(true);
  EXPECT_EQ(client->exchange(kEsc + "CB2025030302\r", 1), std::vector<uint8_t>{0x15});
  EXPECT_TRUE(sim->waitForCommand("ESC C B 20250303 02 (NAK fault)", 0ms));

  sim->faults().setCopyAnswer(CopyAnswer::ZeroFirst);
  // With ZeroFirst a 0x00 byte precedes the status, so two bytes are read.
  EXPECT_EQ(client->exchange(kEsc + "Cb1\r2\r", 2), (std::vector<uint8_t>{0x00, 0x06}));
  EXPECT_EQ(client->exchange(kEsc + "Cb2\r2\r", 2), (std::vector<uint8_t>{0x00, 0x15}));
  sim->faults().setCopyAnswer(CopyAnswer::Silent);
  client->write(kEsc + "XP1\r3\r");
  EXPECT_TRUE(sim->waitForCommand("ESC X P 1 3 (silent fault)", 1000ms));
  expectSilence();
}

TEST_F(SimReports, DailyClosingEndsThePeriod) {
  startSim();
  sim->setClock(CivilTime{2026, 4, 3, 20, 0, 0});
  client->write(chliebReceipt());
  client->write("\x1b" "dYes");
  ASSERT_TRUE(sim->waitForCommand("ESC d Yes", 1000ms));
  std::vector<JournalDoc> docs = documents();
  // The 37 demo documents, the receipt and the closing make 39. The closing totals the period's
  // one receipt, 120 cents.
  ASSERT_EQ(docs.size(), 39u);
  EXPECT_EQ(docs.back().kind, 'Z');
  EXPECT_EQ(docs.back().closing, 4);
  EXPECT_EQ(docs.back().totalCents, 120);
  EXPECT_EQ(client->exchange(kEsc + "CD202604034\r", 1), std::vector<uint8_t>{0x06});

  // Copies of the last closing and of the last receipt are printed, nothing is answered.
  sim->clearLogs();
  client->write("\x1b" "D");
  client->write("\x1b" "c");
  client->write("\x1bx");
  ASSERT_TRUE(sim->waitForCommand("ESC x", 1000ms));
  expectSilence();
  std::vector<std::string> printed = sim->printLog();
  // Three printouts, and the second holds the receipt.
  ASSERT_EQ(printed.size(), 3u);
  EXPECT_NE(printed[1].find("Chlieb"), std::string::npos);
}

TEST_F(SimReports, JournalHeadersAreWhereTheBrowserLooks) {
  startSim();
  // Record 36 (the demo's last document) is the first half of block 18.
  std::vector<uint8_t> block = readBlock('M', 18 * 512);
  // Records are 256 bytes: 36 * 256 = 9216 = 18 * 512. The read returns 514 bytes for the 512-byte
  // block.
  ASSERT_EQ(block.size(), 514u);
  EXPECT_EQ(block[0], 1);  // last-record mark
  // Bytes 1..4 hold the document number big-endian (record 36 is document 37). Bytes 5..8 hold the
  // date as BCD digits, here 2025-03-05.
  EXPECT_EQ(slice(block, 1, 4), (std::vector<uint8_t>{0, 0, 0, 37}));
  EXPECT_EQ(slice(block, 5, 4), (std::vector<uint8_t>{0x20, 0x25, 0x03, 0x05}));
  // Its text lies after the header area and ends within the memory.
  std::vector<uint8_t> m = sim->dump('M');
  // Bytes 11..14 and 15..18 are the text's start and end offsets in 'M', big-endian.
  uint32_t start = (block[11] << 24) | (block[12] << 16) | (block[13] << 8) | block[14];
  uint32_t end = (block[15] << 24) | (block[16] << 16) | (block[17] << 8) | block[18];
  EXPECT_GE(start, 64u * 1024);
  EXPECT_LT(start, end);
  EXPECT_LE(end, m.size());
  std::string text(m.begin() + start, m.begin() + end);
  EXPECT_NE(text.find("UZ"), std::string::npos);
}
