/*
 * Checks that a backup image name built from a serial, a time, an operation and a counter reads
 * back to the same parts, that other file names are rejected, and how the sidecar path is derived
 * from an image path.
 */
#include "model/backup_name.h"

#include <gtest/gtest.h>

namespace {

// Milliseconds are zero and the round trip is compared down to the second, the finest unit the
// name carries.
LocalDateTime At(int y, int mo, int d, int h, int mi, int s) {
  LocalDateTime t;
  t.year = y, t.month = mo, t.day = d, t.hour = h, t.minute = mi, t.second = s, t.millisecond = 0;
  return t;
}

TEST(BackupName, NamesAndTheirReading) {
  // A counter of 1 is left out of the name while 3 is appended as "-3"; readSerial differs from
  // serial where characters that could leave the folder or split the name are replaced by '_'.
  struct Case {
    const char* serial;
    LocalDateTime taken;
    const char* operation;
    int counter;
    const char* name;
    const char* readSerial;  // what the name gives back
  } cases[] = {
      {"KR00123", At(2026, 12, 13, 9, 15, 2), "restore", 1, "KR00123-20261213-091502-restore.bin", "KR00123"},
      {"KR00123", At(2026, 1, 2, 23, 59, 59), "reset", 3, "KR00123-20260102-235959-reset-3.bin", "KR00123"},
      // A serial from the module never leaves the folder nor splits the name.
      {"../x-1", At(2026, 12, 13, 0, 0, 0), "restore", 1, "___x_1-20261213-000000-restore.bin", "___x_1"},
      {"", At(2026, 12, 13, 0, 0, 0), "reset", 1, "_-20261213-000000-reset.bin", "_"},
  };
  for (const Case& c : cases) {
    const std::string name = BackupFileName(c.serial, c.taken, c.operation, c.counter);
    EXPECT_EQ(name, c.name);
    const auto read = ParseBackupFileName(name);
    ASSERT_TRUE(read) << name;
    EXPECT_EQ(read->fiscalSerial, c.readSerial);
    EXPECT_EQ(read->operation, c.operation);
    EXPECT_EQ(read->counter, c.counter);
    EXPECT_EQ(read->taken.year, c.taken.year);
    EXPECT_EQ(read->taken.month, c.taken.month);
    EXPECT_EQ(read->taken.day, c.taken.day);
    EXPECT_EQ(read->taken.hour, c.taken.hour);
    EXPECT_EQ(read->taken.minute, c.taken.minute);
    EXPECT_EQ(read->taken.second, c.taken.second);
  }
}

TEST(BackupName, OtherFilesOfTheFolderAreNoBackups) {
  // Among the rejected names are a wrong extension, an empty operation, a short date, month 13,
  // hour 24, an empty serial, a counter that is not a number or is an explicit 1, '_' as
  // separator, and a dot-prefixed name with a suffix.
  for (const char* name :
       {"KR00123-20261213-091502-restore.txt", "KR00123-20261213-091502-.bin", "KR00123-2026121-091502-restore.bin",
        "KR00123-20261313-091502-restore.bin", "KR00123-20261213-246000-restore.bin", "-20261213-091502-restore.bin",
        "KR00123-20261213-091502-restore-x.bin", "KR00123-20261213-091502-restore-1.bin", "KR00123_20261213_091502_restore.bin", ".bin", "",
        ".KR00123-20261213-091502-restore.bin.Ab12Cd", "zaloha.bin"})
    EXPECT_FALSE(ParseBackupFileName(name)) << name;
}

TEST(BackupName, SidecarBesideTheImage) {
  // A ".bin" ending is replaced by ".txt"; any other name, including one that is only ".bin", gets
  // ".txt" appended.
  EXPECT_EQ(BackupSidecarPath("/a/KR00123-20261213-091502-restore.bin"), "/a/KR00123-20261213-091502-restore.txt");
  EXPECT_EQ(BackupSidecarPath("/a/obraz.dat"), "/a/obraz.dat.txt");
  EXPECT_EQ(BackupSidecarPath(".bin"), ".bin.txt");
}

}  // namespace
