// The backups folder: where it is, what a backup leaves there, and that no
// backup ever replaces another.
#include "service/backup_store.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "support/scratch_files.h"

namespace fs = std::filesystem;

namespace {

// Sets a variable, or unsets it when value is null, for one scope, and puts back the earlier value
// or absence on destruction; nested guards unwind in reverse order.
class EnvVar {
 public:
  EnvVar(const char* name, const char* value) : name_(name) {
    if (const char* old = ::getenv(name)) old_ = old;
    if (value) ::setenv(name, value, 1);
    else ::unsetenv(name);
  }
  ~EnvVar() {
    if (old_) ::setenv(name_, old_->c_str(), 1);
    else ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// Every field is fixed except serial and second, so two calls with equal arguments would produce
// the same backup name.
BackupSidecar Facts(const char* serial, int second) {
  BackupSidecar s;
  s.operation = "restore";
  s.taken.year = 2026, s.taken.month = 12, s.taken.day = 13;
  s.taken.hour = 9, s.taken.minute = 15, s.taken.second = second;
  s.fiscalSerial = serial;
  s.firmware = "V1.23";
  s.tool = ToolVersionText();
  return s;
}

// Only the permission bits are returned; a failed stat leaves st zeroed, giving 0.
unsigned Mode(const std::string& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  return st.st_mode & 0777;
}

// XDG_DATA_HOME is used only when set and absolute; otherwise HOME/.local/share is used;
// kr5100sk/backups is appended in both cases.
TEST(BackupStore, FolderFollowsTheUsersDataFolder) {
  {
    EnvVar xdg("XDG_DATA_HOME", "/tmp/da-x");
    EXPECT_EQ(BackupFolder(), "/tmp/da-x/kr5100sk/backups");
  }
  {
    EnvVar home("HOME", "/home/servis");
    EnvVar xdg("XDG_DATA_HOME", nullptr);
    EXPECT_EQ(BackupFolder(), "/home/servis/.local/share/kr5100sk/backups");
    EnvVar relative("XDG_DATA_HOME", "relative/path");  // not absolute: ignored
    EXPECT_EQ(BackupFolder(), "/home/servis/.local/share/kr5100sk/backups");
  }
}

TEST(BackupStore, EachBackupIsANewPrivatePairAndTheListIsNewestFirst) {
  ScratchDir dir("kr-backups");
  const std::string folder = dir.path("data/kr5100sk/backups");
  MemoryImage image(kEepromImageSize);
  // Distinct first and last bytes make the byte-for-byte read-back fail if either end is lost.
  image[0] = 7, image[kEepromImageSize - 1] = 9;

  const SavedBackup a = SaveBackup(folder, Facts("KR00123", 2), image);
  // The name is made of serial, timestamp and operation; a second backup with the same name gets
  // "-2" appended instead of replacing the first.
  const SavedBackup b = SaveBackup(folder, Facts("KR00123", 2), image);  // the same second
  const SavedBackup c = SaveBackup(folder, Facts("KR00077", 5), image);
  ASSERT_TRUE(a.ok && b.ok && c.ok);
  EXPECT_EQ(fs::path(a.imagePath).filename(), "KR00123-20261213-091502-restore.bin");
  EXPECT_EQ(fs::path(b.imagePath).filename(), "KR00123-20261213-091502-restore-2.bin");
  EXPECT_EQ(ReadFileBytes(a.imagePath), image.bytes());
  // Both folder levels the save creates are owner-only 0700, and the image and its sidecar are
  // 0600.
  EXPECT_EQ(Mode(folder), 0700u);
  EXPECT_EQ(Mode(dir.path("data/kr5100sk")), 0700u);
  for (const std::string& p : {a.imagePath, BackupSidecarPath(a.imagePath)}) EXPECT_EQ(Mode(p), 0600u) << p;
  const auto sidecar = ReadSidecarFor(a.imagePath);
  ASSERT_TRUE(sidecar);
  EXPECT_EQ(sidecar->fiscalSerial, "KR00123");
  EXPECT_EQ(sidecar->tool, ToolVersionText());

  // A file that is not named like a backup is skipped, so the list still counts three.
  WriteFileBytes(folder + "/poznamky.bin", {1, 2, 3});  // not a backup's name
  const auto all = ListBackups(folder, "");
  ASSERT_EQ(all.size(), 3u);
  // c has the later second, so it is listed first; within one second the backup saved later comes
  // first.
  EXPECT_EQ(all[0].imagePath, c.imagePath);
  const auto mine = ListBackups(folder, "KR00123");
  ASSERT_EQ(mine.size(), 2u);
  EXPECT_EQ(mine[0].imagePath, b.imagePath);  // the later of one second first
  // A folder that does not exist yields an empty list.
  EXPECT_TRUE(ListBackups(dir.path("none"), "").empty());
}

// The parent path is a regular file, so the folder cannot be made: ok is false and no image path
// is reported.
TEST(BackupStore, AFolderThatCannotBeMadeKeepsNothing) {
  ScratchDir dir("kr-backups-bad");
  WriteFileBytes(dir.path("file"), {1});  // a file where a folder should be
  const SavedBackup saved = SaveBackup(dir.path("file/backups"), Facts("KR00123", 2), MemoryImage(kEepromImageSize));
  EXPECT_FALSE(saved.ok);
  EXPECT_TRUE(saved.imagePath.empty());
}

}  // namespace
