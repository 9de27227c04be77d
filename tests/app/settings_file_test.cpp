/*
 * Checks the settings file and what is read from it. A missing file is created with every key and
 * its default in a fixed order, and an existing one is left as it is. The file lives beside the
 * executable when that folder is writable and the tool does not run installed; otherwise it goes
 * to the configuration folder taken from the XDG value or the home folder. The print sequences,
 * displays, logotypes, free cell value, port settings and command-line switches are each read from
 * an IniProfile built from text or from defaults, and invalid values fall back to defaults or are
 * rejected.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/command_line.h"
#include "service/install_paths.h"
#include "service/port_settings.h"
#include "service/settings_file.h"
#include "app/settings_lists.h"

namespace fs = std::filesystem;

namespace {

struct TempDir {
  fs::path path;
  // The folder name joins the process id and this object's address, and anything left there from
  // before is removed first.
  TempDir() {
    path = fs::temp_directory_path() / ("kr_settings_" + std::to_string(getpid()) + "_" +
                                        std::to_string(reinterpret_cast<uintptr_t>(this)));
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~TempDir() {
    std::error_code ec;
    // Write permission is restored first, since a test may leave a folder read-only and remove_all
    // would then fail; the error_code forms keep the destructor from throwing.
    fs::permissions(path, fs::perms::owner_all, ec);
    fs::remove_all(path, ec);
  }
};

// The keys of the file in order, as "Section/Key".
std::vector<std::string> KeyOrder(const IniProfile& ini) {
  std::vector<std::string> out;
  std::string section;
  for (const auto& line : ini.lines()) {
    if (line.empty()) continue;
    if (line.front() == '[') {
      // For "[Port]", ']' is at 5, so 4 characters from position 1 give "Port".
      section = line.substr(1, line.find(']') - 1);
      continue;
    }
    out.push_back(section + "/" + line.substr(0, line.find('=')));
  }
  return out;
}

TEST(SettingsFile, FreshFileHoldsEveryKeyWithItsDefaultInOrder) {
  TempDir dir;
  const std::string path = (dir.path / "kr5100sk.INI").string();
  ASSERT_TRUE(CreateSettingsFileIfMissing(path));
  IniProfile ini;
  ASSERT_TRUE(ini.Load(path));
  const auto keys = KeyOrder(ini);
  // 8 Port, 3 Start and 2 Edit keys, 20 name and text pairs of print sequences, 15 displays of 5
  // keys each and 10 logotype name and path pairs make 148 keys.
  ASSERT_EQ(keys.size(), 8u + 3 + 2 + 40 + 75 + 20);
  const std::vector<std::string> head = {
      "Port/Baud", "Port/ReadInterval", "Port/ReadTotalConstant", "Port/ReadTotalMultiplier",
      "Port/WriteTotalMultiplier", "Port/WriteTotalConstant", "Port/DSRDTR", "Port/RTSCTS",
      "Start/AutoDetect", "Start/Port", "Start/BaudRate", "Edit/AutoRecode", "Edit/p_free",
      "Print_seq/print_seq_name1", "Print_seq/print_seq_str1", "Print_seq/print_seq_name2"};
  EXPECT_EQ(std::vector<std::string>(keys.begin(), keys.begin() + 16), head);
  // The print sequences start at 13, after the 13 keys before them, so index 52 is their 40th key.
  EXPECT_EQ(keys[13 + 39], "Print_seq/print_seq_str20");
  const std::vector<std::string> display = {
      "Display_config/display_name1", "Display_config/inicializacia1",
      "Display_config/identifikacia1", "Display_config/prvy_skok1",
      "Display_config/druhy_skok1", "Display_config/display_name2"};
  EXPECT_EQ(std::vector<std::string>(keys.begin() + 53, keys.begin() + 59), display);
  // 53 + 74 = 127 is the 75th display key, the last one of display 15; the logotypes follow at
  // 128.
  EXPECT_EQ(keys[53 + 74], "Display_config/druhy_skok15");
  EXPECT_EQ(keys[128], "Logotyp/logotyp_name1");
  EXPECT_EQ(keys[129], "Logotyp/logotyp_path1");
  EXPECT_EQ(keys.back(), "Logotyp/logotyp_path10");

  const std::pair<const char*, const char*> values[] = {
      {"Baud", "9600"},          {"ReadInterval", "200"},         {"ReadTotalConstant", "3000"},
      {"ReadTotalMultiplier", "200"}, {"WriteTotalMultiplier", "500"},
      {"WriteTotalConstant", "5000"}, {"DSRDTR", "0"},            {"RTSCTS", "1"}};
  for (auto [key, value] : values) EXPECT_EQ(ini.ReadString("Port", key, "?"), value) << key;
  EXPECT_EQ(ini.ReadString("Start", "AutoDetect", "?"), "1");
  EXPECT_EQ(ini.ReadString("Start", "Port", "?"), "/dev/ttyS0");
  EXPECT_EQ(ini.ReadString("Start", "BaudRate", "?"), "9600");
  EXPECT_EQ(ini.ReadString("Edit", "AutoRecode", "?"), "0");
  EXPECT_EQ(ini.ReadString("Edit", "p_free", "?"), "0");
  EXPECT_EQ(ini.ReadString("Logotyp", "logotyp_path10", "?"), "");

  // An existing file is left alone.
  { std::ofstream(path) << "[Port]\nBaud=57600\n"; }
  ASSERT_TRUE(CreateSettingsFileIfMissing(path));
  IniProfile kept;
  ASSERT_TRUE(kept.Load(path));
  // Two lines means the file was neither rewritten nor filled up with defaults.
  EXPECT_EQ(kept.lines().size(), 2u);
}

TEST(SettingsFile, LivesBesideTheExecutableUnlessItsFolderIsReadOnly) {
  TempDir dir;
  const fs::path bin = dir.path / "bin";
  fs::create_directories(bin);
  const std::string exe = (bin / "kr5100sk").string();
  EXPECT_EQ(SettingsPathBeside(exe), (bin / "kr5100sk.INI").string());
  // The extension is replaced by ".INI", and a name with no extension gets ".INI" added.
  EXPECT_EQ(SettingsPathBeside("/opt/x/tool.bin"), "/opt/x/tool.INI");
  EXPECT_EQ(ResolveSettingsPath(exe, "/xdg", "/home/u"), (bin / "kr5100sk.INI").string());

  // A folder that cannot be written (here: one that is not there at all, which
  // also holds when the tests run as root).
  const std::string installed = (dir.path / "gone" / "kr5100sk").string();
  // An unwritable folder sends the file to the given XDG folder under kr5100sk; with an empty or a
  // relative XDG value it goes to .config in the home folder.
  EXPECT_EQ(ResolveSettingsPath(installed, "/xdg", "/home/u"), "/xdg/kr5100sk/kr5100sk.INI");
  EXPECT_EQ(ResolveSettingsPath(installed, "", "/home/u"),
            "/home/u/.config/kr5100sk/kr5100sk.INI");
  EXPECT_EQ(ResolveSettingsPath(installed, "relative", "/home/u"),
            "/home/u/.config/kr5100sk/kr5100sk.INI");
  // root can write whatever the permission bits say, so the read-only case is only checked for
  // other users.
  if (geteuid() != 0) {
    fs::permissions(bin, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(ResolveSettingsPath(exe, "/xdg", "/home/u"), "/xdg/kr5100sk/kr5100sk.INI");
    fs::permissions(bin, fs::perms::owner_all);
  }

  // Installed (share/kr5100sk beside bin/): the configuration folder, however
  // writable bin/ is, unless a file was put beside the executable by hand.
  fs::create_directories(dir.path / "share" / "kr5100sk");
  // A share/kr5100sk folder beside bin/ is what makes the executable count as installed.
  EXPECT_TRUE(RunsInstalled(exe));
  EXPECT_EQ(ResolveSettingsPath(exe, "/xdg", "/home/u"), "/xdg/kr5100sk/kr5100sk.INI");
  // The path is compared in canonical form, as the temporary folder may be reached through a
  // symbolic link.
  EXPECT_EQ(ToolDataFolders(exe).front(), fs::canonical(dir.path / "share" / "kr5100sk").string());
  std::ofstream(bin / "kr5100sk.INI") << "";
  EXPECT_EQ(ResolveSettingsPath(exe, "/xdg", "/home/u"), (bin / "kr5100sk.INI").string());
}

TEST(SettingsLists, FirstStartOffersOneEmptySequenceAndLogotypeAndNoDisplay) {
  const IniProfile fresh = DefaultSettings();
  for (const IniProfile* ini : {&fresh, static_cast<const IniProfile*>(nullptr)}) {
    const IniProfile empty;
    const IniProfile& p = ini ? *ini : empty;  // a missing file reads like an empty one
    const auto seq = LoadPrintSequences(p);
    // The sequences and logotypes get one empty entry each, and the displays get none.
    EXPECT_EQ(seq.names, std::vector<std::string>{""});
    EXPECT_EQ(seq.texts, std::vector<std::string>{""});
    const auto logos = LoadLogotypes(p);
    EXPECT_EQ(logos.names, std::vector<std::string>{""});
    EXPECT_EQ(logos.paths, std::vector<std::string>{""});
    EXPECT_TRUE(LoadDisplayConfigs(p).names.empty());
  }
}

TEST(SettingsLists, EmptyNamesAreSkippedAndOnlyTheFirstTenSequencesCount) {
  const IniProfile onlyHigh = IniProfile::FromText(
      "[Print_seq]\nprint_seq_name11=Eleven\nprint_seq_str11=x\nprint_seq_name20=T\n");
  // Only names 1 to 10 are read, so entries 11 and 20 are ignored and the single empty entry
  // remains.
  EXPECT_EQ(LoadPrintSequences(onlyHigh).names, std::vector<std::string>{""});

  const IniProfile shifted = IniProfile::FromText(
      "[Print_seq]\nprint_seq_name1=\nprint_seq_str1=one\nprint_seq_name2=Second\n"
      "print_seq_str2=~27~E\nprint_seq_name10=Tenth\nprint_seq_str10=ten\n"
      "[Display_config]\ndisplay_name1=\ndisplay_name3=VFD\ninicializacia3=i3\n"
      "identifikacia3=d3\nprvy_skok3=p3\ndruhy_skok3=s3\n"
      "[Logotyp]\nlogotyp_name2=Logo\nlogotyp_path2=/tmp/logo.bin\n");
  const auto seq = LoadPrintSequences(shifted);
  // The empty name1 is skipped together with its text "one"; Second and Tenth keep their own
  // texts, so the two lists stay paired by index.
  EXPECT_EQ(seq.names, (std::vector<std::string>{"Second", "Tenth"}));
  EXPECT_EQ(seq.texts, (std::vector<std::string>{"~27~E", "ten"}));
  const auto display = LoadDisplayConfigs(shifted);
  // display_name1 is empty and display 2 is absent, so display 3 is the only one, with its four
  // values.
  EXPECT_EQ(display.names, std::vector<std::string>{"VFD"});
  EXPECT_EQ(display.inicializacia, std::vector<std::string>{"i3"});
  EXPECT_EQ(display.identifikacia, std::vector<std::string>{"d3"});
  EXPECT_EQ(display.prvySkok, std::vector<std::string>{"p3"});
  EXPECT_EQ(display.druhySkok, std::vector<std::string>{"s3"});
  const auto logos = LoadLogotypes(shifted);
  EXPECT_EQ(logos.names, std::vector<std::string>{"Logo"});
  EXPECT_EQ(logos.paths, std::vector<std::string>{"/tmp/logo.bin"});
}

TEST(SettingsLists, FreeCellValueIsTheLowByteOfPFree) {
  const std::pair<const char*, int> cases[] = {
      {"255", 255}, {"256", 0}, {"abc", 0}, {"511", 255}, {"", 0}, {"-1", 255}};
  for (auto [text, expected] : cases) {
    const IniProfile ini = IniProfile::FromText(std::string("[Edit]\np_free=") + text + "\n");
    EXPECT_EQ(ReadFreeCellValue(ini), expected) << text;
  }
  EXPECT_EQ(ReadFreeCellValue(IniProfile()), 0);
}

TEST(PortSettings, OnlyTheAcceptedSpeedsAndSaneTimeoutsAreTaken) {
  const std::pair<const char*, std::optional<int>> bauds[] = {
      {"9600", 9600},        {"14400", 14400}, {"19200", 19200},     {"38400", 38400},
      {"57600", 57600},      {"115200", std::nullopt}, {"4800", std::nullopt},
      {"fast", 9600}};  // unparsable -> the default, 9600
  for (auto [text, expected] : bauds) {
    const auto s = ReadPortSettings(IniProfile::FromText(std::string("[Port]\nBaud=") + text));
    EXPECT_EQ(s.baud, expected) << text;
  }
  const auto s = ReadPortSettings(IniProfile::FromText(
      "[Port]\nReadInterval=-5\nReadTotalConstant=20000\nReadTotalMultiplier=x\n"
      "WriteTotalMultiplier=0\nDSRDTR=1\nRTSCTS=0\n[Start]\nAutoDetect=0\nPort=/dev/ttyUSB1\n"
      "BaudRate=57600\n[Edit]\nAutoRecode=1\n"));
  EXPECT_EQ(s.timeouts.ReadInterval, 200u);  // negative -> default
  // 20000 is accepted as it stands, while the non-number x falls back to 200, the missing value
  // falls back to 5000, and 0 is kept.
  EXPECT_EQ(s.timeouts.ReadTotalConstant, 20000u);
  EXPECT_EQ(s.timeouts.ReadTotalMultiplier, 200u);
  EXPECT_EQ(s.timeouts.WriteTotalMultiplier, 0u);
  EXPECT_EQ(s.timeouts.WriteTotalConstant, 5000u);
  EXPECT_TRUE(s.dsrDtr);
  EXPECT_FALSE(s.rtsCts);
  EXPECT_FALSE(s.autoDetect);
  EXPECT_EQ(s.startPort, "/dev/ttyUSB1");
  EXPECT_EQ(s.startBaudRate, "57600");
  EXPECT_TRUE(s.autoRecode);
}

TEST(CommandLine, SwitchesMatchExactlyAndCaptionFollowsArgumentOrder) {
  const struct {
    std::vector<std::string> args;
    bool setup, expert;
    const char* suffix;
  } cases[] = {
      {{}, false, false, ""},
      {{"/setup"}, true, false, " /setup"},
      {{"/SETUP", "-setup", "setup", "/Expert6100", "/expert"}, false, false, ""},
      {{"/setup", "/expert6100"}, true, true, " /setup /expert6100"},
      {{"/expert6100", "x", "/setup"}, true, true, " /expert6100 /setup"},
  };
  // Switches match only as written in lower case, so "/SETUP", "-setup" and "/Expert6100" count
  // for nothing, and other arguments such as "x" are skipped; the suffix lists the matched
  // switches in the order given, each after a space.
  for (const auto& c : cases) {
    const auto m = ParseCommandLine(c.args);
    EXPECT_EQ(m.setup, c.setup);
    EXPECT_EQ(m.expert, c.expert);
    EXPECT_EQ(m.captionSuffix, c.suffix);
  }
}

}  // namespace
