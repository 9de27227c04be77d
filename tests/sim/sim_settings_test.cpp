/*
 * Checks that settings written through the simulator's commands read back in the same form, land
 * at the expected places in memories 'P' and 'E', and leave entries in the change log. Readback
 * replies are a two-byte big-endian length followed by the text, built by lengthReply. The VAT
 * tests inspect the 'P' dump directly: six-byte rate records from 3072 and 210-byte change entries
 * from 3252. They run once with free cells of 0x00 and once with 0xFF.
 */
#include <algorithm>

#include "module_core.h"
#include "sim_fixture.h"

namespace {
class SimSettings : public SimTest {};

// "Nastav" at 15:30 on 9 December 2026.
const char kSetClock[] = "\x1bt11111697082" "91:6;2455120" "33\r";

// For "12030.1260\r", 11 characters, the reply is 0, 11 and then the text: 13 bytes, the count
// read at the call.
std::vector<uint8_t> lengthReply(const std::string& text) {
  std::vector<uint8_t> r(2 + text.size());
  r[0] = static_cast<uint8_t>(text.size() >> 8);
  r[1] = static_cast<uint8_t>(text.size());
  std::copy(text.begin(), text.end(), r.begin() + 2);
  return r;
}
}  // namespace

TEST_F(SimSettings, CurrencyIsReadAsItWasWritten) {
  startSim();
  EXPECT_EQ(client->exchange("\x1b!M", 13), lengthReply("12030.1260\r"));
  client->write("\x1b+M211234.5678\r");
  ASSERT_TRUE(sim->waitForCommand("ESC + M", 1000ms));
  EXPECT_EQ(client->exchange("\x1b!M", 14), lengthReply("211234.5678\r"));
  client->write("\x1b+M340000.0000\r");
  client->write("\x1b+M79" "0001.0000\r");  // code 7 is not in the list
  ASSERT_TRUE(sim->waitForCommand("ESC + M 79", 1000ms));
  // The refused code-7 write leaves the code-3 value in force.
  EXPECT_EQ(client->exchange("\x1b!M", 13), lengthReply("34000.0000\r"));
  EXPECT_EQ(sim->commandLog(), (std::vector<std::string>{"ESC ! M", "ESC + M 21 1234.5678", "ESC ! M",
                                                         "ESC + M 34 0000.0000", "ESC + M 79 0001.0000 (refused)",
                                                         "ESC ! M"}));
}

TEST_F(SimSettings, RoundingRulesAreReadAsTheyWereWritten) {
  startSim();
  const std::string before = "0.0100\r\n0.5000\r\n0.0500\r\n0.5000\r\n0.0100\r\n0.5000\r\n";
  EXPECT_EQ(client->exchange("\x1b!z", before.size() + 2), lengthReply(before));
  client->write("\x1b+z20.0500\r1.0000\r");
  ASSERT_TRUE(sim->waitForCommand("ESC + z", 1000ms));
  // Rule 2 is the second pair of lines: its first value stays 0.0500 and its second becomes
  // 1.0000.
  const std::string after = "0.0100\r\n0.5000\r\n0.0500\r\n1.0000\r\n0.0100\r\n0.5000\r\n";
  EXPECT_EQ(client->exchange("\x1b!z", after.size() + 2), lengthReply(after));
  EXPECT_EQ(sim->commandLog()[1], "ESC + z 2 0.0500 1.0000");
}

class SimVatChange : public SimTest, public ::testing::WithParamInterface<uint8_t> {};

TEST_P(SimVatChange, NewRatesSupersedeTheOldRecordAndAreLogged) {
  SimOptions o;
  o.freeCell = GetParam();
  startSim(o);
  // The superseded marker is the complement of the free-cell value: 0x00 gives 0xFF and 0xFF gives
  // 0x00.
  uint8_t superseded = static_cast<uint8_t>(GetParam() ^ 0xFF);
  client->write(kSetClock);
  client->write("\x1b+d20\r10\r0\r0\r0\r0\r");
  ASSERT_TRUE(sim->waitForCommand("ESC + d", 1000ms));
  EXPECT_EQ(sim->commandLog(), (std::vector<std::string>{"ESC t 11111 69 70 82 91 :6 ;2 45 51 20 33",
                                                         "ESC + d 20 10 0 0 0 0"}));

  std::vector<uint8_t> p = sim->dump('P');
  // Records: the demo's superseded and current ones, then the new one in force.
  EXPECT_EQ(slice(p, 3072, 18), (std::vector<uint8_t>{superseded, 20, 10, 0, 0, 0, superseded, 23, 19, 5, 0, 0,
                                                      0xAA, 20, 10, 0, 0, 0}));
  // Each record is a marker and five rates, six bytes, so the fourth slot at 3072 + 18 still holds
  // the free-cell value.
  EXPECT_EQ(p[3072 + 18], GetParam());
  // Change entry 3: marker, date, time, new rates, previous rates.
  EXPECT_EQ(slice(p, 3252 + 2 * 210, 17), (std::vector<uint8_t>{0xAA, 0x20, 0x26, 0x12, 0x09, 0x15, 0x30, 20, 10, 0,
                                                                 0, 0, 23, 19, 5, 0, 0}));
  EXPECT_EQ(p[3252 + 3 * 210], GetParam());
  std::string log = sim->changeLog();
  EXPECT_NE(log.find("09.12.2026 15:30 Zmena DPH 20/10/0/0/0\r\n"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(FreeCells, SimVatChange, ::testing::Values(uint8_t{0x00}, uint8_t{0xFF}));

TEST_F(SimSettings, VatChangeOnAFreshModuleAndOnAFullOne) {
  SimOptions o;
  o.activated = false;
  startSim(o);
  client->write("\x1b+d23\r19\r5\r0\r0\r0\r");
  ASSERT_TRUE(sim->waitForCommand("ESC + d", 1000ms));
  std::vector<uint8_t> p = sim->dump('P');
  // On a module not activated, the first slot takes the new rates and the cell after it stays
  // 0x00.
  EXPECT_EQ(slice(p, 3072, 7), (std::vector<uint8_t>{0xAA, 23, 19, 5, 0, 0, 0x00}));
  EXPECT_EQ(p[3252], 0xAA);
  EXPECT_EQ(slice(p, 3252 + 12, 5), std::vector<uint8_t>(5, 0x00));  // no previous rates

  // Every record slot used: the module refuses and changes nothing.
  sim->withCore([](ModuleCore& core) {
    // Thirty slots of 6 bytes fill 3072..3251, up to the change entries at 3252.
    for (size_t k = 0; k < 30; ++k) core.prom.set(3072 + 6 * k, core.supersededMarker());
  });
  sim->clearLogs();
  std::vector<uint8_t> before = sim->dump('P');
  client->write("\x1b+d20\r10\r0\r0\r0\r0\r");
  ASSERT_TRUE(sim->waitForCommand("ESC + d", 1000ms));
  EXPECT_EQ(sim->commandLog(), std::vector<std::string>{"ESC + d 20 10 0 0 0 0 (fiscal memory full)"});
  EXPECT_EQ(sim->dump('P'), before);
}

TEST_F(SimSettings, VatRoundingLevelGoesToTheConfiguration) {
  startSim();
  client->write("\x1b+D3\r");
  ASSERT_TRUE(sim->waitForCommand("ESC + D 3", 1000ms));
  // Level 3 is stored as 2. Neither the empty request nor the refused 9 changes it.
  EXPECT_EQ(sim->dump('E')[0x0407], 2);
  client->write("\x1b+D\r");  // no level chosen
  client->write("\x1b+D9\r");
  ASSERT_TRUE(sim->waitForCommand("ESC + D 9 (refused)", 1000ms));
  EXPECT_EQ(sim->dump('E')[0x0407], 2);
}

TEST_F(SimSettings, MasterResetCountsOnlyWithTheRightPassword) {
  startSim();
  struct Case {
    uint8_t before;
    const char* password;
    uint8_t after;
  };
  // Only the exact password raises the count in 'E' byte 0 by one, and a count of 255 stays 255.
  const Case cases[] = {{2, "MR5100KB", 3}, {2, "mr5100kb", 2}, {2, "", 2}, {255, "MR5100KB", 255}};
  for (const Case& c : cases) {
    sim->load('E', {c.before});
    sim->clearLogs();
    client->write(std::string("\x1b~") + c.password + "\r\n");
    ASSERT_TRUE(sim->waitForCommand("ESC ~", 1000ms));
    EXPECT_EQ(sim->dump('E')[0], c.after) << c.password;
  }
}

TEST_F(SimSettings, ChangeLogComesInPiecesOfTenUntilAShortOne) {
  startSim();
  struct Case {
    std::string text;
    std::vector<size_t> pieces;
  };
  // A text that is an exact multiple of ten ends with an empty piece, and an empty text sends only
  // that empty piece.
  const Case cases[] = {
      {std::string(25, 'a'), {10, 10, 5}},
      {std::string(20, 'b'), {10, 10, 0}},
      {"", {0}},
  };
  for (const Case& c : cases) {
    sim->setChangeLog(c.text);
    client->write("\x1bg");
    std::string got;
    std::vector<size_t> pieces;
    for (;;) {
      std::vector<uint8_t> piece = client->read(10, 200ms);
      pieces.push_back(piece.size());
      got += textOf(piece);
      // A piece shorter than ten ends the text. The cap of eleven pieces stops a reply that never
      // ends.
      if (piece.size() < 10 || pieces.size() > 10) break;
    }
    EXPECT_EQ(pieces, c.pieces) << c.text;
    EXPECT_EQ(got, c.text);
  }
}

TEST_F(SimSettings, NoticesAndPasswordsGoToTheChangeLog) {
  startSim();
  client->write(kSetClock);
  client->write("\x1blPlatidla\r");
  client->write("\x1blHlavicka\r");
  client->write("\x1b#JN8264XD\r\n");
  client->write("\x1blNieco\r");
  ASSERT_TRUE(sim->waitForCommand("ESC l Nieco (unknown area)", 1000ms));
  std::string log = sim->changeLog();
  // Four entries in command order. The unknown area adds none.
  const std::string tail =
      "09.12.2026 15:30 Nastavenie casu\r\n"
      "09.12.2026 15:30 Zmena platidiel\r\n"
      "09.12.2026 15:30 Zmena hlavicky\r\n"
      "09.12.2026 15:30 Servisny pristup\r\n";
  ASSERT_GE(log.size(), tail.size());
  EXPECT_EQ(log.substr(log.size() - tail.size()), tail);
  EXPECT_TRUE(sim->waitForCommand("ESC # JN8264XD", 0ms));
}
