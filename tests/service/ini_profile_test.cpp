/*
 * Exercises IniProfile, a profile read with FromText or Load and written back with ToText or Save,
 * mostly through tables of cases. Lookups trim blanks, ignore case, and keep the first duplicate
 * key and the first section of a name. Integers must be whole decimal numbers within int,
 * otherwise the default comes back, and booleans are such integers tested for non-zero. Writes
 * change a line where it stands, append to the end of its section or add a section at the end, and
 * keep comments and line endings.
 */
#include "service/ini_profile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// One text covers each lookup rule: a padded key and value, unparsable and empty values, a number
// beyond int, a duplicate key, and a second section whose name differs from Port only in case.
const char* kSample =
    "; kept as it is\n"
    "[Port]\n"
    "Baud = 57600 \n"
    "ReadInterval=abc\n"
    "Empty=\n"
    "Negative=-12\n"
    "Big=99999999999\n"
    "Dup=first\n"
    "Dup=second\n"
    "[Other]\n"
    "Key=other\n"
    "[port]\n"
    "Late=ignored, only the first [Port] counts\n";

struct ReadCase {
  const char* section;
  const char* key;
  const char* expectedString;  // nullptr: missing
  int expectedInt;             // with default -7
};

// Each row is checked two ways. A missing key must give ReadString's default, and ReadInteger with
// default -7 shows whether the text parsed, e.g. "abc" and "99999999999" both yield -7.
TEST(IniProfile, ReadsWithProfileSemantics) {
  const ReadCase cases[] = {
      {"Port", "Baud", "57600", 57600},        // blanks around names and values trimmed
      {"PORT", "baud", "57600", 57600},        // names match without regard to case
      {" port ", " BAUD ", "57600", 57600},
      {"Port", "ReadInterval", "abc", -7},     // unparsable integer -> default
      {"Port", "Empty", "", -7},
      {"Port", "Negative", "-12", -12},
      {"Port", "Big", "99999999999", -7},      // outside int -> default
      {"Port", "Dup", "first", -7},            // the first key of a name wins
      {"Port", "Late", nullptr, -7},           // a second section of the same name is ignored
      {"Port", "Missing", nullptr, -7},
      {"Other", "Key", "other", -7},
      {"Nowhere", "Key", nullptr, -7},
  };
  const IniProfile ini = IniProfile::FromText(kSample);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.section) + "/" + c.key);
    auto v = ini.Find(c.section, c.key);
    if (c.expectedString) {
      ASSERT_TRUE(v.has_value());
      EXPECT_EQ(*v, c.expectedString);
    } else {
      EXPECT_FALSE(v.has_value());
      EXPECT_EQ(ini.ReadString(c.section, c.key, "def"), "def");
    }
    EXPECT_EQ(ini.ReadInteger(c.section, c.key, -7), c.expectedInt);
  }
}

// Only an optional sign and decimal digits parse, with blanks allowed around them. 2147483648 is
// one past INT32_MAX and fails, as do hex, inner spaces and trailing letters.
TEST(IniProfile, ParsesOnlyWholeDecimalIntegers) {
  const struct {
    const char* text;
    bool ok;
    int value;
  } cases[] = {
      {"0", true, 0},     {" 42 ", true, 42},       {"+5", true, 5},
      {"-2147483648", true, INT32_MIN},             {"2147483647", true, INT32_MAX},
      {"2147483648", false, 0},                     {"", false, 0},
      {"-", false, 0},    {"12x", false, 0},        {"0x10", false, 0},
      {"1 2", false, 0},  {"abc", false, 0},
  };
  for (const auto& c : cases) {
    int v = 0;
    EXPECT_EQ(ParseProfileInteger(c.text, v), c.ok) << '"' << c.text << '"';
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
}

TEST(IniProfile, BooleansAreIntegersTrueWhenNonZero) {
  const IniProfile ini = IniProfile::FromText("[E]\na=1\nb=0\nc=7\nd=yes\n");
  EXPECT_TRUE(ini.ReadBool("E", "a", false));
  EXPECT_FALSE(ini.ReadBool("E", "b", true));
  EXPECT_TRUE(ini.ReadBool("E", "c", false));
  EXPECT_TRUE(ini.ReadBool("E", "d", true));    // unparsable -> default
  EXPECT_FALSE(ini.ReadBool("E", "d", false));
  EXPECT_TRUE(ini.ReadBool("E", "none", true));
}

TEST(IniProfile, WritesInPlaceAndKeepsWhatItDoesNotKnow) {
  IniProfile ini = IniProfile::FromText(
      "; comment\r\n[Start]\r\nport = COM1\r\nCustom=keep\r\n\r\n[Mine]\r\nx=1\r\n");
  ini.WriteString("START", "Port", "/dev/ttyUSB0");     // updated where it stands
  ini.WriteString("Start", "BaudRate", "57600");        // added at the end of its section
  ini.WriteInteger("New", "Value", -3);                 // a new section at the end
  ini.WriteString("Mine", "x", "line\nbreak\rinside");  // a value never starts a new line
  // The key keeps its spelling and the blank before '=', while the blank after it goes. Both
  // breaks inside the value become spaces, and added lines take the CRLF endings of the text.
  EXPECT_EQ(ini.ToText(),
            "; comment\r\n[Start]\r\nport =/dev/ttyUSB0\r\nCustom=keep\r\nBaudRate=57600\r\n"
            "\r\n[Mine]\r\nx=line break inside\r\n\r\n[New]\r\nValue=-3\r\n");
  EXPECT_EQ(ini.ReadString("start", "PORT", ""), "/dev/ttyUSB0");
}

TEST(IniProfile, SavesAndLoadsFilesAndRefusesHugeOnes) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("ini_test_" + std::to_string(getpid()));
  fs::remove_all(dir);
  const std::string path = (dir / "sub" / "t.INI").string();

  IniProfile missing;
  EXPECT_FALSE(missing.Load(path));

  IniProfile ini;
  ini.WriteString("A", "k", "v");
  ASSERT_TRUE(ini.Save(path));  // creates the missing folders
  IniProfile back;
  ASSERT_TRUE(back.Load(path));
  EXPECT_EQ(back.ReadString("a", "K", ""), "v");
  // A successful Save leaves no temporary file beside the target.
  EXPECT_FALSE(fs::exists(path + ".tmp~"));

  {
    std::ofstream big(path, std::ios::binary);
    // The file is larger than kMaxFileBytes by the size of its header. Load must refuse it and
    // keep no section from it.
    big << "[A]\nk=v\n" << std::string(IniProfile::kMaxFileBytes, ';');
  }
  IniProfile huge;
  EXPECT_FALSE(huge.Load(path));
  EXPECT_FALSE(huge.Find("A", "k").has_value());
  fs::remove_all(dir);
}

}  // namespace
