/*
 * Tests the checks a firmware or boot-loader file goes through before programming: the CRC after
 * the image, the identification marker with its version digits, and the size limits. It also
 * covers how a file is cut into 512-byte blocks for the boot loader and how the boot loader's
 * banner is judged. The remaining tests cover reading whole files from disk, where the boot-loader
 * file is looked for, and the rate and time-left text shown while flashing.
 */
#include "firmware/firmware_file.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <filesystem>

#include "firmware/flash_file_read.h"
#include "firmware/flash_progress.h"
#include "firmware/firmware_images.h"
#include "support/scratch_files.h"

namespace {

// Flips the lowest bit of one byte, so the CRC stops matching whether that byte lies in the image
// or in the CRC itself.
std::vector<uint8_t> Corrupted(std::vector<uint8_t> file, size_t at) {
  file[at] ^= 0x01;
  return file;
}

// A 600-byte patterned image with a valid CRC but no marker anywhere.
std::vector<uint8_t> WithoutMarker() {
  std::vector<uint8_t> d = PatternImage(600);
  return WithCrc(d);
}

TEST(FirmwareFile, ChecksCrcIdentificationAndSize) {
  // A marker cut by the end of the image: "KB51" at 180, then the file's CRC.
  std::vector<uint8_t> cut = PatternImage(184);
  for (int i = 0; i < 4; ++i) cut[180 + i] = "KB51"[i];
  cut = WithCrc(cut);
  // The largest image and one byte more.
  std::vector<uint8_t> largest = FormAFile(kMaxFlashImage + 2);
  std::vector<uint8_t> tooLong = FormAFile(kMaxFlashImage + 3);

  // A file under two bytes has no room for a CRC and is TooShort. Every faulty file is reported
  // with no form.
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
    FileFault fault;
    FirmwareForm form;
  } cases[] = {
      {"form A", FormAFile(1026), FileFault::None, FirmwareForm::A},
      {"form B", FormBFile(700), FileFault::None, FirmwareForm::B},
      {"largest", largest, FileFault::None, FirmwareForm::A},
      {"image byte changed", Corrupted(FormAFile(1026), 5), FileFault::BadCrc, FirmwareForm::None},
      {"CRC low byte changed", Corrupted(FormAFile(1026), 1025), FileFault::BadCrc, FirmwareForm::None},
      {"no marker", WithoutMarker(), FileFault::NoIdentification, FirmwareForm::None},
      {"marker cut by the end", cut, FileFault::NoIdentification, FirmwareForm::None},
      {"empty", {}, FileFault::TooShort, FirmwareForm::None},
      {"one byte", {0x00}, FileFault::TooShort, FirmwareForm::None},
      {"only a CRC", {0x00, 0x00}, FileFault::NoIdentification, FirmwareForm::None},
      {"too long", tooLong, FileFault::TooLong, FirmwareForm::None},
  };
  for (const Case& c : cases) {
    const FirmwareCheck check = CheckFirmwareFile(c.file);
    EXPECT_EQ(check.fault, c.fault) << c.name;
    EXPECT_EQ(check.form, c.form) << c.name;
  }
}

// Form A is taken, and its version comes from 186, 187, 189 and 190, skipping 188.
TEST(FirmwareFile, MarkerAt180WinsOverMarkerAt181) {
  std::vector<uint8_t> d = PatternImage(400);
  const std::string both = "KB5100";
  std::copy(both.begin(), both.end(), d.begin() + 180);
  d[186] = '9';
  d[187] = '8';
  d[189] = '7';
  d[190] = '6';
  const FirmwareCheck check = CheckFirmwareFile(WithCrc(d));
  EXPECT_EQ(check.form, FirmwareForm::A);
  EXPECT_EQ(check.versionBytes, "9876");
}

// Form A's four digits "1203" become "1,2_0_3": the separator goes after the first digit and
// underscores between the rest. Form B's two digits become "3.4". A file without a marker gives
// empty text.
TEST(FirmwareFile, VersionTextUsesTheGivenDecimalSeparator) {
  EXPECT_EQ(VersionText(CheckFirmwareFile(FormAFile(1026, "1203")), QStringLiteral(",")), QStringLiteral("1,2_0_3"));
  EXPECT_EQ(VersionText(CheckFirmwareFile(FormBFile(1026, "34")), QStringLiteral(".")), QStringLiteral("3.4"));
  EXPECT_EQ(VersionText(CheckFirmwareFile(WithoutMarker()), QStringLiteral(",")), QString());
}

// A boot-loader file needs the "BOOT_F" marker, so a valid form A firmware file fails
// identification. A one-bit change at the start fails the CRC.
TEST(FirmwareFile, BootLoaderFileNeedsItsCrcAndBootMarker) {
  EXPECT_EQ(CheckBootLoaderFile(BootLoaderFile(700)), FileFault::None);
  EXPECT_EQ(CheckBootLoaderFile(Corrupted(BootLoaderFile(700), 0)), FileFault::BadCrc);
  EXPECT_EQ(CheckBootLoaderFile(FormAFile(700)), FileFault::NoIdentification);
  EXPECT_EQ(CheckBootLoaderFile({0x01}), FileFault::TooShort);
  EXPECT_EQ(CheckBootLoaderFile(BootLoaderFile(kMaxFlashImage + 3)), FileFault::TooLong);
}

// The banner must open the text and match case exactly. Anything after "BOOT KB5100", even a line
// ending, is still accepted but no longer asks for the boot loader.
TEST(FirmwareFile, Banner) {
  struct Case {
    std::string banner;
    bool accepted, asksForBootLoader;
  } cases[] = {
      {"BOOT KB5100", true, true},   {"BOOT KB5100v2", true, false}, {"BOOT KB5100\r\n", true, false},
      {"BOOT KB510", false, false},  {"", false, false},             {"xBOOT KB5100", false, false},
      {"boot kb5100", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BannerAccepted(c.banner), c.accepted) << c.banner;
    EXPECT_EQ(BannerAsksForBootLoader(c.banner), c.asksForBootLoader) << c.banner;
  }
}

// The blocks laid end to end are the file followed by zeros: the file's own
// bytes (its CRC too) reach the boot loader unchanged.
void ExpectBlocks(const std::vector<uint8_t>& file, const std::vector<size_t>& carried) {
  ASSERT_EQ(FlashBlockCount(file.size()), carried.size());
  std::vector<uint8_t> all;
  for (size_t i = 0; i < carried.size(); ++i) {
    const FlashBlock b = FlashBlockAt(file, i);
    // Block i starts at i * 512. For example, the third block of a 1026-byte file starts at 1024
    // and carries 2 file bytes.
    EXPECT_EQ(b.address, i * 512) << i;
    EXPECT_EQ(b.fileBytes, carried[i]) << i;
    all.insert(all.end(), b.data.begin(), b.data.end());
  }
  std::vector<uint8_t> expected = file;
  expected.resize(carried.size() * 512, 0x00);
  EXPECT_EQ(all, expected);
}

TEST(FirmwareFile, BlocksCarryTheWholeFileThenZeros) {
  ExpectBlocks(FormAFile(1026), {512, 512, 2});
  // A 1024-byte file still gets a third block, which carries no file bytes and is all zeros.
  ExpectBlocks(FormAFile(1024), {512, 512, 0});
  ExpectBlocks(FormAFile(513), {512, 1});
  ExpectBlocks(FormAFile(200), {200});
}

// A missing file or an empty path gives Missing. A size equal to the limit reads fine, while one
// byte over gives TooLong and leaves the buffer empty.
TEST(FlashFileRead, ReadsWholeFilesUpToTheLimit) {
  ScratchDir dir("flash-read");
  std::vector<uint8_t> bytes;
  EXPECT_EQ(ReadWholeFile(QString::fromStdString(dir.path("none.bin")), 100, bytes), FileRead::Missing);
  EXPECT_EQ(ReadWholeFile(QString(), 100, bytes), FileRead::Missing);
  const std::vector<uint8_t> file = FormAFile(300);
  WriteFileBytes(dir.path("fw.bin"), file);
  EXPECT_EQ(ReadWholeFile(QString::fromStdString(dir.path("fw.bin")), 300, bytes), FileRead::Ok);
  EXPECT_EQ(bytes, file);
  EXPECT_EQ(ReadWholeFile(QString::fromStdString(dir.path("fw.bin")), 299, bytes), FileRead::TooLong);
  EXPECT_TRUE(bytes.empty());
}

// The program's folder is searched first, then the data folders in their given order.
TEST(FlashFileRead, BootLoaderBesideTheProgramFirstThenTheDataFolders) {
  ScratchDir dir("flash-boot");
  for (const char* sub : {"prog", "data1", "data2"}) std::filesystem::create_directories(dir.path(sub));
  const QString prog = QString::fromStdString(dir.path("prog"));
  const QStringList data{QString::fromStdString(dir.path("data1")), QString::fromStdString(dir.path("data2"))};
  EXPECT_EQ(FindBootLoaderFile(prog, data), QString());
  WriteFileBytes(dir.path("data2/bootkb6100.bin"), {1, 2});
  EXPECT_EQ(FindBootLoaderFile(prog, data), QString::fromStdString(dir.path("data2/bootkb6100.bin")));
  WriteFileBytes(dir.path("prog/bootkb6100.bin"), {1, 2});
  EXPECT_EQ(FindBootLoaderFile(prog, data), QString::fromStdString(dir.path("prog/bootkb6100.bin")));
}

// The arguments are bytes sent, total bytes and milliseconds. 960 bytes in 1000 ms is 960 B/s, and
// (49920 - 960) / 960 = 51 s gives 0:51. Nothing sent, or no time passed, gives empty text, and
// sending past the total shows 0:00.
TEST(FlashProgress, RateAndTimeLeft) {
  EXPECT_EQ(FlashProgressText(0, 1024, 500), QString());
  EXPECT_EQ(FlashProgressText(512, 1024, 0), QString());
  EXPECT_EQ(FlashProgressText(512, 1024, 1000), QStringLiteral("512 B/s, zostáva 0:01"));
  EXPECT_EQ(FlashProgressText(960, 49920, 1000), QStringLiteral("960 B/s, zostáva 0:51"));
  EXPECT_EQ(FlashProgressText(1026, 1024, 2000), QStringLiteral("513 B/s, zostáva 0:00"));
  // The run's average: a run shorter than the clock's step still gets its figure.
  EXPECT_EQ(FlashRateText(1026, 2000), QStringLiteral("513 B/s"));
  // A zero-millisecond run counts as one millisecond: 1024 bytes per ms gives 1024000 B/s.
  EXPECT_EQ(FlashRateText(1024, 0), QStringLiteral("1024000 B/s"));
  EXPECT_EQ(FlashRateText(0, 0), QString());
}

}  // namespace
