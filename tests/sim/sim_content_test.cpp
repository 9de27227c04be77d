/*
 * Checks the memories a ModuleSimulator builds when it is constructed: the demo content the tool
 * reads, the fresh and blank variants chosen through SimOptions, and a module ready to activate.
 * textAt reads a string up to a terminator. The journal memory is copied into a SimMemory so that
 * Journal can list its documents.
 */
#include <gtest/gtest.h>

#include "journal.h"
#include "module_simulator.h"

namespace {
// The loop stops at the terminator or at the end of the memory, so a missing terminator gives the
// text up to the end instead of reading past it.
std::string textAt(const std::vector<uint8_t>& m, size_t a, uint8_t terminator) {
  std::string s;
  for (size_t i = a; i < m.size() && m[i] != terminator; ++i) s.push_back(static_cast<char>(m[i]));
  return s;
}
}  // namespace

TEST(SimContent, DemoModuleHasEveryRecordTheToolReads) {
  ModuleSimulator sim;  // not started: the memories are there from construction
  std::vector<uint8_t> e = sim.dump('E');
  std::vector<uint8_t> p = sim.dump('P');
  ASSERT_GE(e.size(), 0x8000u);
  ASSERT_GE(p.size(), 10240u);
  EXPECT_EQ(textAt(e, 0x01A0, 0), "KR5100-0012345");
  // The text is read up to 0x03 and only its first 18 characters are compared, so what follows the
  // first line may vary.
  EXPECT_EQ(textAt(e, 0x2603, 0x03).substr(0, 18), "Potraviny U Lipy\r\n");
  EXPECT_EQ(e[0x3403], 1);
  // The two bytes are read big-endian, and the value must be above zero.
  EXPECT_GT((e[0x3404] << 8) | e[0x3405], 0);

  // Each of these offsets holds the 0xAA marker in the demo content.
  for (size_t marker : {4u, 20u, 36u, 52u, 84u, 91u, 512u, 2048u}) EXPECT_EQ(p[marker], 0xAA) << marker;
  EXPECT_EQ(p[92], 0x41);
  EXPECT_EQ(textAt(p, 53, 0), "88812345678901234");
  // Rate records: superseded, in force, free; the change log has two entries.
  EXPECT_EQ(p[3072], 0xFF);
  EXPECT_EQ(std::vector<uint8_t>(p.begin() + 3078, p.begin() + 3084), (std::vector<uint8_t>{0xAA, 23, 19, 5, 0, 0}));
  EXPECT_EQ(p[3084], 0x00);
  EXPECT_EQ(p[3252], 0xAA);
  EXPECT_EQ(p[3252 + 210], 0xAA);
  EXPECT_EQ(p[3252 + 420], 0x00);

  std::vector<uint8_t> m = sim.dump('M');
  // The copy has the dump's size and is loaded at 0, so Journal reads exactly the bytes the
  // simulator holds.
  SimMemory copy('M', m.size(), 0);
  copy.load(m, 0);
  std::vector<JournalDoc> docs = Journal(copy).documents();
  ASSERT_EQ(docs.size(), 37u);
  EXPECT_TRUE(docs.back().last);
  // The documents are numbered 1 to 37 in order, with no gap.
  for (size_t i = 0; i < docs.size(); ++i) EXPECT_EQ(docs[i].number, i + 1);
}

TEST(SimContent, FreshAndBlankModules) {
  struct Case {
    bool demo;
    bool activated;
    uint8_t freeCell;
  };
  // The cases are demo content with zero fill, demo content with 0xFF fill, and a blank activated
  // module with 0xFF fill.
  for (const Case& c : {Case{true, false, 0x00}, Case{true, false, 0xFF}, Case{false, true, 0xFF}}) {
    SimOptions o;
    o.demoContent = c.demo;
    o.activated = c.activated;
    o.freeCell = c.freeCell;
    o.journalSize = 64 * 1024;
    ModuleSimulator sim(o);
    std::vector<uint8_t> p = sim.dump('P');
    EXPECT_EQ(p[52], c.demo ? 0xAA : c.freeCell);  // the factory's tax code
    // Every other marker holds the free-cell value whether or not demo content is on.
    for (size_t marker : {84u, 91u, 512u, 2048u, 3072u, 3252u}) EXPECT_EQ(p[marker], c.freeCell) << marker;
    EXPECT_EQ(sim.dump('M').size(), 64u * 1024);
    std::vector<uint8_t> m = sim.dump('M');
    SimMemory copy('M', m.size(), 0);
    copy.load(m, 0);
    EXPECT_TRUE(Journal(copy).documents().empty());
    EXPECT_EQ(m[0], 1);  // an empty journal still ends at record 0
  }
}

TEST(SimContent, ReadyModuleHasHeaderAndLogotypeButNoActivation) {
  SimOptions o;
  o.activated = false;
  o.readyToActivate = true;
  o.freeCell = 0xFF;
  ModuleSimulator sim(o);
  const std::vector<uint8_t> p = sim.dump('P');
  for (size_t marker : {52u, 512u, 2048u}) EXPECT_EQ(p[marker], 0xAA) << marker;
  for (size_t marker : {84u, 91u, 3072u}) EXPECT_EQ(p[marker], 0xFF) << marker;
}
