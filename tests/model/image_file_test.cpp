/*
 * Checks reading and writing whole image files, and copying one address range from file contents
 * into an image. The fixture gives each test its own temporary directory and removes it
 * afterwards. Loading must accept only a file of exactly kEepromImageSize bytes and leave the
 * image unchanged otherwise. Saving writes the whole image and reports write failures.
 * CopyRangeFromFileBytes copies only those bytes of a range that the file holds.
 */
#include "model/image_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

class ImageFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep concurrent runs and separate tests from sharing a
    // directory.
    dir_ = fs::temp_directory_path() / ("kr_image_file_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Writes the bytes in binary mode and returns the path. Write failures are not checked here.
  std::string WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) {
    const fs::path p = dir_ / name;
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return p.string();
  }

  // Because 7 is odd, any 256 consecutive values of i*7+salt are distinct, so a shifted byte
  // shows. For example, Pattern(3, 3) gives 3, 10, 17.
  static std::vector<uint8_t> Pattern(size_t n, uint8_t salt) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(i * 7 + salt);
    return v;
  }

  fs::path dir_;
};

TEST_F(ImageFile, LoadTakesOnlyAFileOfExactlyTheImageSize) {
  struct Case {
    const char* what;
    long size;  // -1: no file
    ImageFileStatus status;
    size_t bytesRead;
    bool replaced;
  };
  const Case cases[] = {
      {"exact", long{kEepromImageSize}, ImageFileStatus::Ok, kEepromImageSize, true},
      {"one byte longer", long{kEepromImageSize} + 1, ImageFileStatus::LongFile, kEepromImageSize + 1, false},
      {"random 100 000", 100000, ImageFileStatus::LongFile, 100000, false},
      {"short", 1000, ImageFileStatus::ShortFile, 1000, false},
      {"empty", 0, ImageFileStatus::ShortFile, 0, false},
      {"missing", -1, ImageFileStatus::CannotOpen, 0, false},
  };
  for (const auto& c : cases) {
    // The missing-file case gets empty content, and no file is written for it.
    const auto content = Pattern(c.size < 0 ? 0 : static_cast<size_t>(c.size), 3);
    const std::string path = c.size < 0 ? (dir_ / "none.bin").string() : WriteFile(c.what, content);
    MemoryImage image(kEepromImageSize);
    // The 0x5A fill shows whether a rejected load wrote anything into the image.
    std::fill(image.bytes().begin(), image.bytes().end(), 0x5A);
    const ImageFileResult r = LoadImageFile(path, image);
    EXPECT_EQ(r.status, c.status) << c.what;
    // bytesRead reports the file's length even when the load is refused: 100000 for the long file,
    // 0 when the file cannot be opened.
    EXPECT_EQ(r.bytesRead, c.bytesRead) << c.what;
    if (c.replaced) {
      EXPECT_TRUE(std::equal(image.bytes().begin(), image.bytes().end(), content.begin())) << c.what;
    } else {
      EXPECT_EQ(image.bytes(), std::vector<uint8_t>(kEepromImageSize, 0x5A)) << c.what;
    }
  }
}

TEST_F(ImageFile, DirectoryCannotBeOpened) {
  MemoryImage image(kEepromImageSize);
  // A directory path is reported the same way as a missing file.
  EXPECT_EQ(LoadImageFile(dir_.string(), image).status, ImageFileStatus::CannotOpen);
}

TEST_F(ImageFile, SaveWritesWholeImageAndTailSurvivesRoundTrip) {
  MemoryImage image(kEepromImageSize);
  image.bytes() = Pattern(kEepromImageSize, 11);  // 0x7E00 ... 0x7F50 included
  const std::string path = (dir_ / "saved.bin").string();
  ASSERT_TRUE(SaveImageFile(path, image).ok());
  EXPECT_EQ(fs::file_size(path), kEepromImageSize);

  MemoryImage back(kEepromImageSize);
  ASSERT_TRUE(LoadImageFile(path, back).ok());
  EXPECT_EQ(back.bytes(), image.bytes());

  // A path whose parent directories do not exist must fail as WriteError, not succeed silently.
  EXPECT_EQ(SaveImageFile((dir_ / "no" / "such" / "dir.bin").string(), image).status,
            ImageFileStatus::WriteError);
}

TEST_F(ImageFile, SaveReportsFullDevice) {
  // On Linux every write to /dev/full fails with "no space left", so the save must report
  // WriteError. Systems without that device skip the test.
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  MemoryImage image(kEepromImageSize);
  EXPECT_EQ(SaveImageFile("/dev/full", image).status, ImageFileStatus::WriteError);
}

TEST_F(ImageFile, ReadFileBytesNeverReturnsMoreThanAsked) {
  const auto content = Pattern(5000, 1);
  const std::string path = WriteFile("big.bin", content);
  std::vector<uint8_t> out;
  // From a 5000-byte file, asking for 4096 bytes returns exactly the first 4096 bytes and still
  // counts as ok.
  const ImageFileResult r = ReadFileBytes(path, 4096, out);
  EXPECT_TRUE(r.ok());
  EXPECT_EQ(r.bytesRead, 4096u);
  EXPECT_EQ(out, std::vector<uint8_t>(content.begin(), content.begin() + 4096));
}

TEST(DefaultsRange, CopiesExactlyTheRangeAndKeepsWhatAShortFileLacks) {
  std::vector<uint8_t> file(0x7D20);  // ends inside the display range [0x7D00, 0x7D51)
  // i|1 makes every file byte odd, and so nonzero, which tells copied bytes apart from the zeroed
  // image.
  for (size_t i = 0; i < file.size(); ++i) file[i] = static_cast<uint8_t>(i | 1);

  MemoryImage image(kEepromImageSize);
  std::fill(image.bytes().begin(), image.bytes().end(), 0);
  ASSERT_TRUE(CopyRangeFromFileBytes(image, file, 0x7D00, 0x7D51));
  for (size_t i = 0; i < kEepromImageSize; ++i) {
    // Only 0x7D00 up to 0x7D1F exist in the file, so just those 32 bytes change. 0x7D20 up to
    // 0x7D50 stay 0.
    const bool fromFile = i >= 0x7D00 && i < 0x7D20;
    ASSERT_EQ(image[i], fromFile ? file[i] : 0) << "address " << i;
  }

  // A range wholly beyond the file's end leaves everything; an empty range is fine.
  ASSERT_TRUE(CopyRangeFromFileBytes(image, file, 0x7D30, 0x7D51));
  EXPECT_EQ(image[0x7D30], 0);
  EXPECT_TRUE(CopyRangeFromFileBytes(image, file, 0x100, 0x100));
  EXPECT_EQ(image[0x100], 0);

  // Ranges the image cannot hold copy nothing.
  EXPECT_FALSE(CopyRangeFromFileBytes(image, file, 0x200, 0x100));
  EXPECT_FALSE(CopyRangeFromFileBytes(image, file, 0, kEepromImageSize + 1));
  EXPECT_EQ(image[0], 0);
}

}  // namespace
