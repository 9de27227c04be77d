/*
 * Checks that RememberFolder stores the folder part of each path under its kind, and that
 * RememberedFolder matches kinds without regard to case. An empty kind keeps nothing, and other
 * sections stay untouched.
 */
#include "service/dialog_folders.h"

#include <gtest/gtest.h>

#include "service/ini_profile.h"

namespace {

TEST(DialogFolders, EachKindKeepsTheFolderOfItsLastFile) {
  IniProfile ini = IniProfile::FromText("[Port]\nBaud=9600\n");
  EXPECT_EQ(RememberedFolder(ini, "image"), "");
  RememberFolder(ini, "image", "/home/servis/zalohy/KR00123.bin");
  RememberFolder(ini, "firmware", "/media/usb/fw 2.14.bin");
  RememberFolder(ini, "", "/tmp/x.bin");  // no kind: nothing kept
  RememberFolder(ini, "image", "/home/servis/zalohy/inny.bin");
  EXPECT_EQ(RememberedFolder(ini, "image"), "/home/servis/zalohy");
  EXPECT_EQ(RememberedFolder(ini, "IMAGE"), "/home/servis/zalohy");
  EXPECT_EQ(RememberedFolder(ini, "firmware"), "/media/usb");
  EXPECT_EQ(RememberedFolder(ini, ""), "");
  EXPECT_EQ(ini.ReadString("Port", "Baud", ""), "9600");
}

}  // namespace
