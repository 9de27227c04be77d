// The command line run as a shell runs it (no display, no window system)
// against the module simulator on a pseudo-terminal.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "model/eeprom_map.h"
#include "model/memory_image.h"
#include "module_core.h"
#include "module_simulator.h"
#include "link/trf_port.h"
#include "service/single_instance.h"
#include "support/child_process.h"
#include "support/scratch_files.h"
#include "support/traced_wire.h"

namespace {

using namespace std::chrono_literals;

// Block 12 is written at 0x1800, so blocks are 512 bytes and this is 63 × 512 = 32256 bytes. A
// full image is 32593 bytes (see the short-file message below), so its last 337 bytes are never
// sent or read.
constexpr size_t kTransferred = eeprom::kTransferLimit;  // blocks 0 ... 62

// Each test gets a scratch folder, a running simulator and a settings file that names the
// simulator's port with auto-detection off. XDG_DATA_HOME points into the folder for the test's
// life, so automatic backups land there.
class CliOnSimulator : public ::testing::Test {
 protected:
  // The old XDG_DATA_HOME is saved before it is overwritten so the destructor can put it back.
  // Members are built in declaration order, dataHome_, dir_, settings_, sim_, which settings_
  // needs because it reads dir_.
  CliOnSimulator() {
    // The children keep their automatic backups in this test's folder.
    if (const char* old = ::getenv("XDG_DATA_HOME")) dataHome_ = old;
    ::setenv("XDG_DATA_HOME", dir_.path("data").c_str(), 1);
    sim_.start();
    // The short time-outs of the integration tests, through the settings file.
    std::ofstream(settings_) << "[Port]\nReadInterval=100\nReadTotalConstant=300\n"
                                "ReadTotalMultiplier=5\nWriteTotalMultiplier=5\nWriteTotalConstant=1000\n"
                                "DSRDTR=0\nRTSCTS=0\n[Start]\nAutoDetect=0\nPort="
                             << sim_.portPath() << "\nBaudRate=9600\n";
  }

  // --settings with the fixture's file is appended after the test's own arguments. Standard input
  // is /dev/null unless a file is named, which the password tests use to pipe a password in.
  ChildResult Run(std::vector<std::string> args, const std::string& in = "/dev/null") {
    args.push_back("--settings");
    args.push_back(settings_);
    return RunChild(KR5100SK_EXE, args, dir_.path("."), in);
  }

  // Pads or cuts the simulator's 'E' dump to kEepromImageSize, padding with zeros, so it compares
  // byte for byte with image files.
  std::vector<uint8_t> ModuleImage() {
    std::vector<uint8_t> e = sim_.dump('E');
    e.resize(kEepromImageSize, 0);
    return e;
  }

  ~CliOnSimulator() override {
    if (dataHome_) ::setenv("XDG_DATA_HOME", dataHome_->c_str(), 1);
    else ::unsetenv("XDG_DATA_HOME");
  }

  std::optional<std::string> dataHome_;
  ScratchDir dir_{"kr-cli"};
  std::string settings_ = dir_.path("kr5100sk.INI");
  ModuleSimulator sim_;
};

// promSerial 123 shows as fiscal serial KR00123. The text form prints key: value lines and --json
// prints an object, with the card serial as a bare number.
TEST_F(CliOnSimulator, IdentifyPrintsTheIdentityLinesAndJson) {
  sim_.withCore([](ModuleCore& core) {
    core.promSerial = 123;
    core.cardSerial = 4000000001u;
  });
  const ChildResult text = Run({"--identify"});
  ASSERT_EQ(text.status, 0) << text.err;
  for (const char* line : {"identity: KB5100-12\n", "card_serial: 4000000001\n", "fiscal_serial: KR00123\n",
                           "firmware: 1.2.0.3\n", "activation: Pamäť je aktivovaná !\n"})
    EXPECT_NE(text.out.find(line), std::string::npos) << line << "\n" << text.out;
  EXPECT_NE(text.out.find("activation_date: "), std::string::npos);

  const ChildResult json = Run({"--identify", "--json", "--port", sim_.portPath()});
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(json.out.front(), '{');
  EXPECT_NE(json.out.find("\"fiscal_serial\": \"KR00123\""), std::string::npos) << json.out;
  EXPECT_NE(json.out.find("\"card_serial\": 4000000001"), std::string::npos);
  EXPECT_NE(json.out.find("\"activated\": true"), std::string::npos);
}

TEST_F(CliOnSimulator, BackupWritesTheModulesImageAndRestoreWritesTheFileBack) {
  const ChildResult backup = Run({"--backup", dir_.path("backup.bin")});
  ASSERT_EQ(backup.status, 0) << backup.err;
  const std::vector<uint8_t> saved = ReadFileBytes(dir_.path("backup.bin"));
  const std::vector<uint8_t> module = ModuleImage();
  ASSERT_EQ(saved.size(), kEepromImageSize);
  EXPECT_TRUE(std::equal(saved.begin(), saved.begin() + kTransferred, module.begin()));
  // Nothing reads past block 62: the rest of a fresh image is zero.
  EXPECT_EQ(std::count(saved.begin() + kTransferred, saved.end(), 0), 337);

  std::vector<uint8_t> image(kEepromImageSize);
  for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint8_t>(i * 7 + 3);
  WriteFileBytes(dir_.path("image.bin"), image);
  // WritePrivateText is used so the password file passes the permission check tested last in this
  // file.
  WritePrivateText(dir_.path("password"), "JN8264XD\n");
  const ChildResult restore =
      Run({"--restore", dir_.path("image.bin"), "--password-file", dir_.path("password")});
  ASSERT_EQ(restore.status, 0) << restore.err;
  const std::vector<uint8_t> after = ModuleImage();
  // Only the transferred blocks are compared; the image's last 337 bytes are not sent.
  EXPECT_TRUE(std::equal(after.begin(), after.begin() + kTransferred, image.begin()));
}

TEST_F(CliOnSimulator, RestoreLeavesOneBackupOfTheModuleBeforeIt) {
  sim_.withCore([](ModuleCore& core) { core.promSerial = 123; });
  const std::vector<uint8_t> before = ModuleImage();
  WriteFileBytes(dir_.path("image.bin"), std::vector<uint8_t>(kEepromImageSize, 0x42));
  WritePrivateText(dir_.path("password"), "JN8264XD\n");
  const ChildResult restore = Run({"--restore", dir_.path("image.bin"), "--password-file", dir_.path("password")});
  ASSERT_EQ(restore.status, 0) << restore.err;

  // The backups folder lies under XDG_DATA_HOME, which the fixture set inside the scratch folder.
  const std::string folder = dir_.path("data") + "/kr5100sk/backups";
  std::vector<std::filesystem::path> images;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    if (e.path().extension() == ".bin") images.push_back(e.path());
  ASSERT_EQ(images.size(), 1u);
  const std::string name = images[0].filename().string();
  EXPECT_EQ(name.rfind("KR00123-", 0), 0u) << name;
  // The name starts with the fiscal serial and a dash and ends with the operation; "-restore.bin"
  // is its last 12 characters.
  EXPECT_EQ(name.substr(name.size() - 12), "-restore.bin") << name;
  EXPECT_NE(restore.err.find(images[0].string()), std::string::npos) << restore.err;
  const std::vector<uint8_t> backup = ReadFileBytes(images[0].string());
  ASSERT_EQ(backup.size(), kEepromImageSize);
  EXPECT_TRUE(std::equal(backup.begin(), backup.begin() + kTransferred, before.begin()));
  // The sidecar text has the backup's name with ".bin" (4 characters) replaced by ".txt", and it
  // records the fiscal serial.
  const std::string sidecar = ReadFileText(folder + "/" + name.substr(0, name.size() - 4) + ".txt");
  EXPECT_NE(sidecar.find("fiscal_serial: KR00123\n"), std::string::npos) << sidecar;
  const std::vector<uint8_t> after = ModuleImage();
  EXPECT_TRUE(std::all_of(after.begin(), after.begin() + kTransferred, [](uint8_t b) { return b == 0x42; }));

  // The same backup in the list, without the module.
  sim_.faults().setSilent(true);
  const ChildResult list = Run({"--list-backups"});
  ASSERT_EQ(list.status, 0) << list.err;
  // There is one line per backup, with operation, serial and path separated by two spaces; the
  // newline count shows there is no header or other line.
  EXPECT_NE(list.out.find("  restore  KR00123  " + images[0].string() + "\n"), std::string::npos) << list.out;
  EXPECT_EQ(std::count(list.out.begin(), list.out.end(), '\n'), 1);
  const ChildResult json = Run({"--list-backups", "--json"});
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(json.out.rfind("[{\"time\": \"", 0), 0u) << json.out;
  EXPECT_NE(json.out.find("\"operation\": \"restore\", \"fiscal_serial\": \"KR00123\", \"file\": \"" +
                          images[0].string() + "\"}]"),
            std::string::npos)
      << json.out;
}

// The module stops answering while the backup reads, or the backups folder
// cannot be made: nothing is written unless --no-backup says to go on.
TEST_F(CliOnSimulator, RestoreWithoutItsBackupStopsUnlessToldOtherwise) {
  const std::vector<uint8_t> before = ModuleImage();
  WriteFileBytes(dir_.path("image.bin"), std::vector<uint8_t>(kEepromImageSize, 0x42));
  WritePrivateText(dir_.path("password"), "JN8264XD\n");
  const std::vector<std::string> restore = {"--restore", dir_.path("image.bin"), "--password-file",
                                            dir_.path("password")};
  sim_.clearLogs();
  // A second thread waits up to 30 s for an ESC R command and then silences the module, so the
  // module stops answering while the backup reads. The thread is joined before the result is
  // checked.
  std::thread hangUp([this] {
    if (sim_.waitForCommand("ESC R", 30s)) sim_.faults().setSilent(true);
  });
  const ChildResult dropped = Run(restore);
  hangUp.join();
  EXPECT_EQ(dropped.status, 1);
  EXPECT_NE(dropped.err.find("zálohu sa nepodarilo vytvoriť. Do FM sa nič nezapísalo"), std::string::npos)
      << dropped.err;
  sim_.faults().setSilent(false);

  // This makes data/kr5100sk/backups impossible to create.
  WriteFileBytes(dir_.path("data"), {1});  // a file where the data folder should be
  const ChildResult noFolder = Run(restore);
  EXPECT_EQ(noFolder.status, 1);
  EXPECT_NE(noFolder.err.find("priečinok " + dir_.path("data") + "/kr5100sk/backups sa nedá zapísať"),
            std::string::npos)
      << noFolder.err;
  // The command log was last cleared before the first run, so this covers both refused runs. No
  // line may be an ESC # line, which carries the password, or an ESC S line, which writes a block.
  for (const std::string& line : sim_.commandLog()) {
    EXPECT_NE(line.rfind("ESC #", 0), 0u) << line;
    EXPECT_NE(line.rfind("ESC S", 0), 0u) << line;
  }
  EXPECT_EQ(ModuleImage(), before);

  // With --no-backup the same restore warns on standard error and writes, although the data folder
  // is still a file.
  std::vector<std::string> anyway = restore;
  anyway.push_back("--no-backup");
  const ChildResult written = Run(anyway);
  EXPECT_EQ(written.status, 0) << written.err;
  EXPECT_NE(written.err.find("pokračuje sa bez zálohy"), std::string::npos) << written.err;
  EXPECT_EQ(ModuleImage()[0], 0x42);
}

// A file whose sidecar names another module (or firmware) stops the restore
// before the backup, the password or any block; --force-origin accepts it.
TEST_F(CliOnSimulator, RestoreOfAnotherModulesFileStopsUnlessForced) {
  sim_.withCore([](ModuleCore& core) { core.promSerial = 123; });
  const std::vector<uint8_t> before = ModuleImage();
  WriteFileBytes(dir_.path("image.bin"), std::vector<uint8_t>(kEepromImageSize, 0x42));
  WritePrivateText(dir_.path("password"), "JN8264XD\n");
  const std::vector<std::string> restore = {"--restore", dir_.path("image.bin"), "--password-file",
                                            dir_.path("password")};
  // Writes image.txt, the sidecar read for image.bin, with the given fiscal serial and firmware;
  // each call replaces it.
  const auto sidecar = [this](const std::string& serial, const std::string& firmware) {
    std::ofstream(dir_.path("image.txt")) << "kr5100sk-zaloha: 1\noperation: restore\nfiscal_serial: " << serial
                                          << "\nfirmware: " << firmware << "\n";
  };
  // Fails the test for any logged command that sends the password or writes a block.
  const auto nothingWritten = [this] {
    for (const std::string& line : sim_.commandLog()) {
      EXPECT_NE(line.rfind("ESC #", 0), 0u) << line;
      EXPECT_NE(line.rfind("ESC S", 0), 0u) << line;
    }
  };
  const std::string backups = dir_.path("data") + "/kr5100sk/backups";

  struct Case {
    const char* serial;
    const char* firmware;
    const char* said;
  } refused[] = {
      {"KR00077", "1.2.0.3", "Súbor pochádza z modulu KR00077, pripojený je KR00123. Do FM sa nič nezapísalo "
                             "(zapísať aj tak: --force-origin)."},
      {"KR00123", "1.1.9.9", "Súbor pochádza z modulu s firmware 1.1.9.9, pripojený modul má firmware 1.2.0.3."},
  };
  // A serial mismatch, and then a firmware mismatch alone, each end with status 1 and their
  // message. Nothing is sent for the password or any block, and the backups folder is never
  // created.
  for (const Case& c : refused) {
    sidecar(c.serial, c.firmware);
    sim_.clearLogs();
    const ChildResult r = Run(restore);
    EXPECT_EQ(r.status, 1) << c.serial;
    EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
    nothingWritten();
    EXPECT_FALSE(std::filesystem::exists(backups)) << "no backup before a refused write";
  }
  EXPECT_EQ(ModuleImage(), before);

  // The same file, accepted on purpose: backed up and written.
  std::vector<std::string> forced = restore;
  // With --force-origin the refused file is written, and the backup taken before it creates the
  // folder.
  forced.push_back("--force-origin");
  const ChildResult f = Run(forced);
  EXPECT_EQ(f.status, 0) << f.err;
  EXPECT_NE(f.err.find("Zapisuje sa (--force-origin)."), std::string::npos) << f.err;
  EXPECT_EQ(ModuleImage()[0], 0x42);
  EXPECT_TRUE(std::filesystem::exists(backups));

  // This module's own file is written without the flag.
  sidecar("KR00123", "1.2.0.3");
  // The sidecar now matches the module and the image is the module's own, so the restore succeeds
  // without the flag and leaves the module as it was.
  WriteFileBytes(dir_.path("image.bin"), before);
  const ChildResult own = Run(restore);
  EXPECT_EQ(own.status, 0) << own.err;
  EXPECT_EQ(ModuleImage(), before);
  // --force-origin on a backup is a usage error, status 2.
  EXPECT_EQ(Run({"--backup", "x.bin", "--force-origin"}).status, 2);
}

TEST_F(CliOnSimulator, RestoreRefusesAWrongPasswordAndAShortFileWithNothingSent) {
  const std::vector<uint8_t> module = ModuleImage();
  WriteFileBytes(dir_.path("image.bin"), std::vector<uint8_t>(kEepromImageSize, 0x42));
  WriteFileBytes(dir_.path("short.bin"), std::vector<uint8_t>(kEepromImageSize - 1, 0x42));
  WritePrivateText(dir_.path("lower"), "jn8264xd\n");
  WritePrivateText(dir_.path("right"), "JN8264XD\n");
  sim_.clearLogs();

  // The password from standard input, as a pipe gives it.
  const ChildResult wrong = Run({"--restore", dir_.path("image.bin")}, dir_.path("lower"));
  // A lower-case password read from standard input is refused with status 2, since the password is
  // compared exactly.
  EXPECT_EQ(wrong.status, 2);
  EXPECT_NE(wrong.err.find("Nesprávne zadané heslo !"), std::string::npos) << wrong.err;
  const ChildResult shortFile =
      Run({"--restore", dir_.path("short.bin"), "--password-file", dir_.path("right")});
  EXPECT_EQ(shortFile.status, 2);
  // The message gives the file's size against the image size: one byte short is 32592 of 32593.
  EXPECT_NE(shortFile.err.find("32592 z 32593"), std::string::npos) << shortFile.err;
  const ChildResult missing =
      Run({"--restore", dir_.path("none.bin"), "--password-file", dir_.path("right")});
  EXPECT_EQ(missing.status, 2);
  // Longer than an image is no image either: nothing of it reaches the module.
  std::vector<uint8_t> noise(100000);
  for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<uint8_t>((i * 2654435761u) >> 13);
  WriteFileBytes(dir_.path("noise.bin"), noise);
  const ChildResult longFile =
      Run({"--restore", dir_.path("noise.bin"), "--password-file", dir_.path("right")});
  EXPECT_EQ(longFile.status, 2);
  EXPECT_NE(longFile.err.find("100000 bajtov"), std::string::npos) << longFile.err;

  // None of the four refusals sent a command, so the password and the file are both checked before
  // any traffic.
  EXPECT_TRUE(sim_.commandLog().empty());
  EXPECT_EQ(ModuleImage(), module);
}

TEST_F(CliOnSimulator, CompareListsExactlyTheFieldsThatDiffer) {
  std::vector<uint8_t> file = ModuleImage();
  // same.bin is taken from the module before anything changes, for the equal case at the end.
  ASSERT_EQ(Run({"--backup", dir_.path("same.bin")}).status, 0);
  const eeprom::Field pay2 = eeprom::kEdit_e_pay.at(2);
  // The second payment name's field is cleared and then set to Stravenky, so the bytes after the
  // text are zero.
  std::fill_n(file.begin() + pay2.address, pay2.width, 0);
  const std::string name = "Stravenky";
  std::copy(name.begin(), name.end(), file.begin() + pay2.address);
  // (x + 2) % 5 is below 5 and never equals x, so the field always differs. For example, 0 becomes
  // 2, which is shown as DPH1 in the module and DPH3 in the file.
  file[eeprom::kE_zaokr_cb.address] = static_cast<uint8_t>((file[eeprom::kE_zaokr_cb.address] + 2) % 5);
  const std::string moduleLevel = "DPH" + std::to_string(ModuleImage()[eeprom::kE_zaokr_cb.address] + 1);
  const std::string fileLevel = "DPH" + std::to_string(file[eeprom::kE_zaokr_cb.address] + 1);
  WriteFileBytes(dir_.path("changed.bin"), file);

  // 3: the module differs from the file, so that a script can tell.
  const ChildResult changed = Run({"--compare", dir_.path("changed.bin")});
  // Status 3 means a difference. Each differing field gets one line with its address, page path
  // and both values, so there are exactly two lines.
  ASSERT_EQ(changed.status, 3) << changed.err;
  EXPECT_EQ(std::count(changed.out.begin(), changed.out.end(), '\n'), 2) << changed.out;
  EXPECT_NE(changed.out.find("0x0407  DPH / Zaokrúhlovanie: modul \"" + moduleLevel + "\", súbor \"" + fileLevel + "\""),
            std::string::npos)
      << changed.out;
  EXPECT_NE(changed.out.find("0x19E0  Texty / Platidla / 2. Platidlo: modul \""), std::string::npos) << changed.out;
  EXPECT_NE(changed.out.find("súbor \"Stravenky\""), std::string::npos) << changed.out;

  // A backup of the unchanged module compares equal: status 0 and an empty JSON array.
  const ChildResult same = Run({"--compare", dir_.path("same.bin"), "--json"});
  ASSERT_EQ(same.status, 0) << same.err;
  EXPECT_EQ(same.out, "[]\n");
}

// --compare FILE --only ... --restore: the named fields alone, checked before
// anything is sent; every other byte of the module stays, in their block too.
TEST_F(CliOnSimulator, OnlyTheNamedFieldsAreWrittenAndAnUnknownNameSendsNothing) {
  sim_.withCore([](ModuleCore& core) { core.promSerial = 123; });
  const std::vector<uint8_t> before = ModuleImage();
  std::vector<uint8_t> file = before;
  // Clears the field's full width, then writes the text at its start, so a shorter text leaves
  // trailing zeros.
  const auto put = [&file](const eeprom::Field& f, const std::string& text) {
    std::fill_n(file.begin() + f.address, f.width, 0);
    std::copy(text.begin(), text.end(), file.begin() + f.address);
  };
  // Block 12 holds all four; two are named.
  put(eeprom::kEdit_e_date, "DATUM");
  put(eeprom::kEdit_e_time, "CAS");
  put(eeprom::kEdit_e_record, "DOKLAD");
  put(eeprom::kEdit_e_pay.at(2), "Stravenky");
  WriteFileBytes(dir_.path("file.bin"), file);
  WritePrivateText(dir_.path("password"), "JN8264XD\n");
  // Restores the named fields of file.bin in one child run, with the password file; names are
  // separated by commas.
  const auto chosen = [&](const std::string& only) {
    return Run({"--compare", dir_.path("file.bin"), "--only", only, "--restore", "--password-file",
                dir_.path("password")});
  };

  sim_.clearLogs();
  // One name is right and one lacks its accent. Nothing is sent, the unknown name is quoted, and
  // the valid names of the same page are listed, indented, as hints.
  const ChildResult unknown = chosen("Texty / Ostatné / Dátum,Texty / Ostatné / Datum");
  EXPECT_EQ(unknown.status, 2);
  EXPECT_NE(unknown.err.find("neznáme pole \"Texty / Ostatné / Datum\""), std::string::npos) << unknown.err;
  EXPECT_NE(unknown.err.find("\n  Texty / Ostatné / Dátum\n"), std::string::npos) << unknown.err;
  EXPECT_EQ(unknown.err.find("Hlavička /"), std::string::npos) << "only the page's names are hinted";
  // An internal field identifier is not accepted as a name; the hint shows that field's page path
  // instead.
  const ChildResult internal = chosen("Edit_e_pay2");
  EXPECT_EQ(internal.status, 2);
  EXPECT_NE(internal.err.find("\n  Texty / Platidla / 2. Platidlo\n"), std::string::npos) << internal.err;
  EXPECT_TRUE(sim_.commandLog().empty());

  // The space after the comma is trimmed, and the written fields are listed on standard error.
  const ChildResult written = chosen("Texty / Ostatné / Dátum, Texty / Ostatné / Čas");
  ASSERT_EQ(written.status, 0) << written.err;
  EXPECT_NE(written.err.find("zapísané polia: Texty / Ostatné / Dátum, Texty / Ostatné / Čas"), std::string::npos)
      << written.err;
  std::vector<uint8_t> expected = before;
  // Only the two named fields are copied into the module's old image. The record and payment
  // fields in the same block keep the module's bytes.
  for (const eeprom::Field& f : {eeprom::kEdit_e_date, eeprom::kEdit_e_time})
    std::copy_n(file.begin() + f.address, f.width, expected.begin() + f.address);
  const std::vector<uint8_t> after = ModuleImage();
  for (size_t i = 0; i < kTransferred; ++i) ASSERT_EQ(after[i], expected[i]) << "byte " << i;
  std::vector<std::string> writes;
  for (const std::string& line : sim_.commandLog())
    if (line.rfind("ESC S", 0) == 0) writes.push_back(line);
  // One block is written, at 0x1800 = 12 × 512, the block holding all four fields; the byte check
  // above shows it carried the module's own bytes outside the named fields.
  EXPECT_EQ(writes, (std::vector<std::string>{"ESC S E 00001800"}));
  const ChildResult list = Run({"--list-backups"});
  // The automatic backup taken before a selective write is listed with the operation "selective".
  EXPECT_NE(list.out.find("  selective  KR00123  "), std::string::npos) << list.out;

  // The named fields are equal now; the others still differ.
  EXPECT_EQ(Run({"--compare", dir_.path("file.bin"), "--only", "Texty / Ostatné / Čas"}).status, 0);
  // Comparing only a written field gives 0, while the full compare still shows the record and
  // payment fields as two lines.
  const ChildResult rest = Run({"--compare", dir_.path("file.bin")});
  EXPECT_EQ(rest.status, 3);
  EXPECT_EQ(std::count(rest.out.begin(), rest.out.end(), '\n'), 2) << rest.out;
}

TEST_F(CliOnSimulator, ASilentModuleEndsWithStatusOneWithinTheTimeOuts) {
  sim_.faults().setSilent(true);
  const ChildResult r = Run({"--backup", dir_.path("backup.bin"), "--port", sim_.portPath()});
  EXPECT_EQ(r.status, 1);
  // The run ends with status 1 and a not-connected message, and no backup file is left behind.
  EXPECT_NE(r.err.find("FM nepripojený"), std::string::npos) << r.err;
  EXPECT_FALSE(std::filesystem::exists(dir_.path("backup.bin")));
  // One probe: two reads of (300 + n x 5) ms, plus starting the process.
  EXPECT_LT(r.elapsed, 5s);

  // A port path that does not exist is reported by name, also with status 1.
  const ChildResult nowhere = Run({"--identify", "--port", dir_.path("no-such-port")});
  EXPECT_EQ(nowhere.status, 1);
  EXPECT_NE(nowhere.err.find("Port " + dir_.path("no-such-port") + " neexistuje"), std::string::npos) << nowhere.err;
}

TEST_F(CliOnSimulator, EachRefusalSaysWhatIsWrongBeforeAnyTraffic) {
  WriteFileBytes(dir_.path("short.bin"), std::vector<uint8_t>(100, 0x42));
  WriteFileBytes(dir_.path("image.bin"), std::vector<uint8_t>(kEepromImageSize, 0x42));
  WritePrivateText(dir_.path("empty"), "");  // only its owner may read it: refused for being empty
  struct Case {
    std::vector<std::string> args;
    const char* says;
    const char* mustNotSay;
  };
  // The second argument of each case is its trace label. Each case must end with status 2 and its
  // message within 5 s, and mustNotSay excludes the message of a later step, such as a read error
  // or a wrong-password answer.
  const std::vector<Case> cases = {
      {{"--backup", dir_.path("no-such-dir/backup.bin")},
       "priečinok", "Chyba načítania"},
      {{"--backup", dir_.path(".")}, "je to priečinok", ""},
      {{"--restore", dir_.path("image.bin"), "--password-file", dir_.path("no-password")},
       "súbor s heslom sa nedá otvoriť", "Nesprávne zadané heslo"},
      {{"--restore", dir_.path("image.bin"), "--password-file", dir_.path("empty")},
       "súbor s heslom je prázdny", "Nesprávne zadané heslo"},
      {{"--compare", dir_.path("short.bin")}, "nie je úplný obraz EEPROM (100 z 32593 bajtov)", "nezapísalo"},
      {{"--compare", dir_.path("none.bin")}, "súbor neexistuje", "nezapísalo"},
  };
  sim_.clearLogs();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[1]);
    const ChildResult r = Run(c.args);
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    if (*c.mustNotSay) { EXPECT_EQ(r.err.find(c.mustNotSay), std::string::npos) << r.err; }
    EXPECT_LT(r.elapsed, 5s);
  }
  EXPECT_NE(Run({"--backup", dir_.path("no-such-dir/backup.bin")}).err.find("no-such-dir neexistuje"), std::string::npos);

  // A settings file named on the command line must exist; none is made up.
  const ChildResult typo =
      RunChild(KR5100SK_EXE, {"--identify", "--settings", dir_.path("typo.ini")}, dir_.path("."));
  // RunChild is called directly because Run would append the fixture's own settings file; the
  // refusal must not create the missing file.
  EXPECT_EQ(typo.status, 2);
  EXPECT_NE(typo.err.find(dir_.path("typo.ini") + ": súbor nastavení neexistuje"), std::string::npos) << typo.err;
  EXPECT_FALSE(std::filesystem::exists(dir_.path("typo.ini")));
  EXPECT_LT(typo.elapsed, 5s);
  EXPECT_TRUE(sim_.commandLog().empty());
}

TEST_F(CliOnSimulator, ARunningWindowDoesNotStopItButAPortInUseDoes) {
  // The window's single-instance lock is the window's own.
  const SingleInstanceLock window = SingleInstanceLock::Acquire("KR5100SK", dir_.path("."));
  ASSERT_EQ(window.state(), SingleInstanceLock::State::Acquired);
  const ChildResult beside = Run({"--identify"});
  EXPECT_EQ(beside.status, 0) << beside.err;

  // Another program on the module's port: that port is never shared.
  TRFPort holder;
  holder.SetPort(sim_.portPath());
  holder.Open();
  ASSERT_TRUE(holder.Connected());
  sim_.clearLogs();
  const ChildResult second = Run({"--identify", "--port", sim_.portPath()});
  EXPECT_EQ(second.status, 1);
  EXPECT_NE(second.err.find("Port " + sim_.portPath() + ": používa ho iný program"), std::string::npos)
      << second.err;
  EXPECT_TRUE(sim_.commandLog().empty());
}

TEST_F(CliOnSimulator, TheCommandLineNeedsNoDisplayAndRefusesWhatItDoesNotKnow) {
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* stdoutHas;
  };
  // These cases run without the fixture's settings. Help and version succeed on standard output;
  // every other line is a usage error with status 2 and text on standard error.
  const std::vector<Case> cases = {
      {{"--help"}, 0, "--identify"},
      {{"--version"}, 0, "1.1_beta4"},
      {{"--bogus"}, 2, ""},
      {{"--backup"}, 2, ""},
      {{"--identify", "--backup", "x.bin"}, 2, ""},
      {{"--restore", "x.bin", "--password", "JN8264XD"}, 2, ""},
      {{"--identify", "/setup"}, 2, ""},
      {{"--baud", "4800", "--identify"}, 2, ""},
      {{"--backup", "--json", "--port", sim_.portPath()}, 2, ""},
  };
  for (const Case& c : cases) {
    const ChildResult r = RunChild(KR5100SK_EXE, c.args, dir_.path("."));
    EXPECT_EQ(r.status, c.status) << c.args.front() << " " << r.err;
    // Searching for an empty string returns 0, so a case with an empty stdoutHas passes this check
    // whatever it prints.
    EXPECT_NE(r.out.find(c.stdoutHas), std::string::npos) << c.args.front();
    if (c.status == 2) { EXPECT_FALSE(r.err.empty()) << c.args.front(); }
  }
  EXPECT_TRUE(sim_.commandLog().empty());
  // The option after --backup was not taken as a file name.
  EXPECT_FALSE(std::filesystem::exists(dir_.path("--json")));  // no backup under an option's name
}

// Sets an environment variable for the children of one test.
class ScopedEnv {
 public:
  // Saves the variable's old value, if any, and sets the new one; the destructor restores the old
  // value or unsets the variable. name_ is only a pointer, so the name must outlive the object, as
  // the string literals used here do.
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    ::setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (old_) ::setenv(name_, old_->c_str(), 1);
    else ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// Returns the permission bits only, without the file type. When stat fails it returns 0xFFFF,
// which no masked mode can equal.
unsigned ModeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0xFFFF;
}

TEST_F(CliOnSimulator, ARestoreIsTracedLikeTheWindowWithoutItsPassword) {
  std::vector<uint8_t> image(kEepromImageSize);
  for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint8_t>(i * 11 + 1);
  WriteFileBytes(dir_.path("image.bin"), image);
  WritePrivateText(dir_.path("password"), "JN8264XD\n");
  sim_.clearLogs();
  ChildResult restore;
  {
    // KR5100SK_TRACE names the trace file for this run only; the block ends before the settings
    // switch is tried.
    const ScopedEnv trace("KR5100SK_TRACE", dir_.path("trace/restore.log"));
    restore = Run({"--restore", dir_.path("image.bin"), "--password-file", dir_.path("password")});
  }
  ASSERT_EQ(restore.status, 0) << restore.err;
  EXPECT_EQ(ModeOf(dir_.path("trace/restore.log")), 0600u);
  EXPECT_EQ(ModeOf(dir_.path("trace")), 0700u);
  const std::string text = ReadFileText(dir_.path("trace/restore.log"));
  // The password bytes after ESC # are replaced by their length.
  EXPECT_NE(text.find(" 1B 23 <heslo: 8 bajtov> 0D 0A"), std::string::npos);
  // The password must not appear, as text or as hex, in the trace or in either output stream.
  for (const std::string& where : {text, restore.out, restore.err}) {
    EXPECT_EQ(where.find("JN8264XD"), std::string::npos);
    EXPECT_EQ(where.find(HexOf("JN8264XD")), std::string::npos);
  }
  // From the search to the last block, byte for byte outside the password.
  std::vector<TracedRun> traced;
  std::string bad;
  ASSERT_TRUE(ReadTraceRuns(dir_.path("trace/restore.log"), traced, &bad)) << bad;
  // The trace must hold every run of wire bytes from the search to the last block. It must equal
  // the simulator's wire log once the password after # is masked the same way.
  EXPECT_TRUE(traced == MaskPasswords(WireRuns(sim_.wireLog()), "#", "JN8264XD"));

  // The settings' switch does the same, into the usual place.
  std::ofstream(settings_, std::ios::app) << "[Trace]\nWireTrace=1\n";
  const ScopedEnv state("XDG_STATE_HOME", dir_.path("state"));
  const ChildResult identify = Run({"--identify"});
  ASSERT_EQ(identify.status, 0) << identify.err;
  const std::string usual = dir_.path("state/kr5100sk/kr5100sk-trace.log");
  EXPECT_EQ(ModeOf(usual), 0600u);
  EXPECT_NE(ReadFileText(usual).find(" TX 1B 69"), std::string::npos);
}

TEST_F(CliOnSimulator, APasswordFileOthersMayReadIsRefusedAndNothingIsSent) {
  const std::vector<uint8_t> module = ModuleImage();
  WriteFileBytes(dir_.path("image.bin"), std::vector<uint8_t>(kEepromImageSize, 0x42));
  WritePrivateText(dir_.path("password"), "JN8264XD\n");
  sim_.clearLogs();
  // The file gets owner read-write plus others read, and then plus group read. Each is refused
  // with status 2 and a chmod 600 hint, and no password appears in either stream.
  for (const auto perms : {std::filesystem::perms::others_read, std::filesystem::perms::group_read}) {
    std::filesystem::permissions(dir_.path("password"),
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write | perms);
    const ChildResult r = Run({"--restore", dir_.path("image.bin"), "--password-file", dir_.path("password")});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(dir_.path("password") + ": súbor s heslom môžu čítať aj iní používatelia"),
              std::string::npos) << r.err;
    EXPECT_NE(r.err.find("chmod 600"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("JN8264XD"), std::string::npos);
    EXPECT_EQ(r.out.find("JN8264XD"), std::string::npos);
  }
  EXPECT_TRUE(sim_.commandLog().empty());
  EXPECT_EQ(ModuleImage(), module);
  // Standard input is the user's own, whatever the file behind it.
  const ChildResult piped =
      Run({"--restore", dir_.path("image.bin"), "--password-file", "/dev/stdin"}, dir_.path("password"));
  // The loop left the file group-readable, yet read through /dev/stdin it is accepted and the
  // restore writes.
  EXPECT_EQ(piped.status, 0) << piped.err;
  EXPECT_NE(ModuleImage(), module);

  // A mistyped password option does not print its value.
  const ChildResult typo = Run({"--restore", dir_.path("image.bin"), "--pasword=JN8264XD"});
  // An unknown option carrying the password inline is named in the error without its value.
  EXPECT_EQ(typo.status, 2);
  EXPECT_NE(typo.err.find("--pasword"), std::string::npos) << typo.err;
  EXPECT_EQ(typo.err.find("JN8264XD"), std::string::npos) << typo.err;
}

}  // namespace
