/*
 * Drives the simulator's boot loader over the raw client: it starts the loader with a chosen
 * banner, flashes images that image() builds block by block through writeBlock, and checks which
 * commands answer. Each flash ends with ESC E; the command log then shows whether the firmware
 * started or the boot loader was replaced. The tests read the flash back through dump('F') and
 * change the banner and the flash-write fault while the simulator runs.
 */
#include "sim_fixture.h"

namespace {
class SimBootLoader : public SimTest {
 protected:
  void startBoot(const std::string& banner = "BOOT KB5100") {
    SimOptions o;
    o.bootLoader = true;
    o.bootBanner = banner;
    startSim(o);
  }

  // An image of n bytes with a marker at 180 (and, for firmware, the form A version).
  static std::vector<uint8_t> image(size_t n, const std::string& marker, const std::string& version = "") {
    // Each byte is i * 13 cut to eight bits, so blocks differ from zero-filled memory and from one
    // another; byte 20, for example, is 260 mod 256 = 4.
    std::vector<uint8_t> d(n);
    for (size_t i = 0; i < n; ++i) d[i] = static_cast<uint8_t>(i * 13);
    std::copy(marker.begin(), marker.end(), d.begin() + 180);
    // The four version characters go to 186, 187, 189 and 190, just after the six-character marker
    // at 180..185, and byte 188 keeps its pattern value.
    if (!version.empty()) {
      d[186] = version[0];
      d[187] = version[1];
      d[189] = version[2];
      d[190] = version[3];
    }
    return d;
  }

  // The flashing page's sequence: every block without an identity check, then ESC E.
  void flash(const std::vector<uint8_t>& file) {
    // The loop runs while a <= size, so a 1026-byte file goes out as blocks at 0, 512 and 1024,
    // the last holding 2 bytes; a file that is an exact multiple of 512 also sends one empty
    // slice, which blockFrame pads with zeros.
    for (size_t a = 0; a <= file.size(); a += 512) {
      ASSERT_EQ(writeBlock('F', static_cast<uint32_t>(a), slice(file, a, 512)), 0x06) << a;
    }
    client->write("\x1b" "E");
    // Both blocks being acknowledged doesn't mean ESC E was handled, so the test waits for the
    // command log before checking the result.
    ASSERT_TRUE(sim->waitForCommand("ESC E", 1000ms));
  }
};
}  // namespace

TEST_F(SimBootLoader, BannerOnEscIAndNothingElseAnswers) {
  startBoot();
  // The client asks for 13 bytes, two more than the banner, so the wait also shows that nothing
  // follows it.
  EXPECT_EQ(textOf(client->exchange("\x1bI", 13, 300ms)), "BOOT KB5100");
  client->write("\x1bi");
  client->write("\x1b@");
  // Waiting until the last unknown command is logged ensures both were processed before silence is
  // checked.
  ASSERT_TRUE(sim->waitForCommand("? unknown ESC @", 1000ms));
  expectSilence();
  EXPECT_EQ(sim->commandLog(), (std::vector<std::string>{"ESC I", "? unknown ESC i", "? unknown ESC @"}));
}

TEST_F(SimBootLoader, BannerWithASuffix) {
  startBoot("BOOT KB5100v2");
  EXPECT_EQ(textOf(client->exchange("\x1bI", 13)), "BOOT KB5100v2");
}

TEST_F(SimBootLoader, FlashWritesThenEscEStartsTheNewFirmware) {
  startBoot();
  std::vector<uint8_t> file = image(1026, "KB5100", "2345");
  flash(file);
  // Leaving the boot loader while the flash holds the whole file shows that ESC E came after every
  // block was stored.
  EXPECT_FALSE(sim->inBootLoader());
  EXPECT_EQ(slice(sim->dump('F'), 0, file.size()), file);
  EXPECT_TRUE(sim->waitForCommand("ESC E (firmware started)", 0ms));
  // The firmware answers now, with the version the image carries.
  EXPECT_EQ(textOf(client->exchange("\x1bi", 9)), "KB5100-12");
  EXPECT_EQ(textOf(client->exchange("\x1b!v", 6)), "FW2345");
  // Only the boot loader programs the flash.
  EXPECT_EQ(writeBlock('F', 0, file), 0x15);
}

TEST_F(SimBootLoader, NewBootLoaderStaysInTheBootLoader) {
  startBoot();
  // A 700-byte image with the BOOT_F marker at 180 makes ESC E replace the boot loader instead of
  // starting the firmware.
  flash(image(700, "BOOT_F"));
  EXPECT_TRUE(sim->waitForCommand("ESC E (boot loader replaced)", 0ms));
  EXPECT_TRUE(sim->inBootLoader());
  EXPECT_EQ(textOf(client->exchange("\x1bI", 11)), "BOOT KB5100");
  // The data memories are not the boot loader's.
  EXPECT_EQ(writeBlock('E', 0, std::vector<uint8_t>(512, 1)), 0x15);
}

TEST_F(SimBootLoader, SwitchingWhileRunning) {
  startSim();
  EXPECT_EQ(textOf(client->exchange("\x1bi", 9)), "KB5100-12");
  sim->setBootLoader(true);
  EXPECT_EQ(textOf(client->exchange("\x1bI", 11)), "BOOT KB5100");
}

TEST_F(SimBootLoader, SwitchedNakRefusesEveryFlashBlockUntilOff) {
  startBoot();
  std::vector<uint8_t> block = image(512, "KB5100", "1203");
  // Only the first attempt sends ESC S; the ten retries send the frame alone, and each is refused
  // while the fault is on, so the flash keeps its old bytes until the same frame is resent after
  // the fault is cleared.
  sim->faults().setNakFlashWrites(true);
  EXPECT_EQ(writeBlock('F', 0, block), 0x15);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(resendBlock('F', 0, block), 0x15) << i;
  EXPECT_NE(slice(sim->dump('F'), 0, 512), block);
  sim->faults().setNakFlashWrites(false);
  EXPECT_EQ(resendBlock('F', 0, block), 0x06);
  EXPECT_EQ(slice(sim->dump('F'), 0, 512), block);
}

TEST_F(SimBootLoader, BannerSetWhileRunning) {
  startBoot();
  sim->setBootBanner("BOOT KB5100v2");
  EXPECT_EQ(textOf(client->exchange("\x1bI", 13)), "BOOT KB5100v2");
}
