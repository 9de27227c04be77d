/*
 * Checks that the image password matches only exactly, down to case, length and a trailing space,
 * and that the backup and restore ranges round up to 63 whole 512-byte blocks.
 */
#include "transfer/image_backup.h"

#include <gtest/gtest.h>

namespace {

TEST(ImagePassword, IsComparedExactly) {
  EXPECT_TRUE(IsImagePassword("JN8264XD"));
  for (const char* wrong : {"jn8264xd", "JN8264X", "JN8264XD ", "", "JN8264XDD"})
    EXPECT_FALSE(IsImagePassword(wrong)) << wrong;
}

TEST(ImageRanges, CoverBlocksZeroToSixtyTwo) {
  EXPECT_EQ(kBackupRead.first / 512, 0u);
  EXPECT_EQ((kBackupRead.last + 511u) / 512, 63u);
  EXPECT_EQ((kRestoreWrite.last + 511u) / 512, 63u);
}

}  // namespace
