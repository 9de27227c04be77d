/*
 * Checks the simulator's answers to the identity, card, version and information commands byte for
 * byte over the raw client, and how the identity and card faults change them.
 */
#include "sim_fixture.h"

namespace {
class SimIdentity : public SimTest {};

std::vector<uint8_t> cardReply() {
  std::vector<uint8_t> r = bytesOf("EJ-CARD-01");
  r.insert(r.end(), {0x00, 0x01, 0xE2, 0x40, 0x01, 0x00});  // serial 123456, 256 KiB
  return r;
}
}  // namespace

TEST_F(SimIdentity, AnswersTheIdentityCommandsExactly) {
  startSim();
  struct Case {
    const char* command;
    std::vector<uint8_t> reply;
  };
  const Case cases[] = {
      {"\x1bi", bytesOf("KB5100-12")},
      {"\x1b@", cardReply()},
      {"\x1b!v", bytesOf("FW1203")},
      {"\x1b!I", {0x00, 0x04, 0x00, 0x00, 0x00, 0x7B}},
  };
  for (const Case& c : cases) {
    // c.command + 1 skips the ESC, so a failure message shows only the printable command letters.
    EXPECT_EQ(client->exchange(c.command, c.reply.size()), c.reply) << c.command + 1;
  }
  expectSilence();
  EXPECT_EQ(sim->commandLog(), (std::vector<std::string>{"ESC i", "ESC @", "ESC ! v", "ESC ! I"}));
}

TEST_F(SimIdentity, InformationTextHasItsTenBytePrefix) {
  startSim();
  client->write("\x1bI");
  // The information text has no fixed length, so it is read until the line goes quiet instead of
  // by count.
  std::string info = textOf(client->readQuiet(100ms, 1000ms));
  ASSERT_GT(info.size(), 10u);
  EXPECT_EQ(info.substr(0, 10), "INFO FM \r\n");
  // The limit of 1010 bytes is the ten-byte prefix plus at most 1000 bytes of text.
  EXPECT_LE(info.size(), 1010u);
  EXPECT_NE(info.find("Firmware: 1.2.0.3\r\n"), std::string::npos);
  EXPECT_NE(info.find("KR00123 aktivovana"), std::string::npos);
}

TEST_F(SimIdentity, IdentityAndCardFaults) {
  startSim();
  sim->faults().setIdentity(IdentityFault::Wrong);
  std::string wrong = textOf(client->exchange("\x1bi", 9));
  EXPECT_EQ(wrong.size(), 9u);
  // The Wrong fault keeps the nine-byte length but sends other text.
  EXPECT_EQ(wrong.find("KB5100"), std::string::npos);

  sim->faults().setIdentity(IdentityFault::Short);
  // The Short fault sends only six bytes, so the nine-byte read ends when its 200 ms run out.
  EXPECT_EQ(textOf(client->exchange("\x1bi", 9, 200ms)), "KB5100");

  sim->faults().setIdentity(IdentityFault::None);
  sim->faults().setNoCardAnswer(true);
  client->write("\x1b@");
  ASSERT_TRUE(sim->waitForCommand("ESC @ (no answer)", 1000ms));
  expectSilence();
  // The identity still answers: only the card query is silent.
  EXPECT_EQ(textOf(client->exchange("\x1bi", 9)), "KB5100-12");
}
