// Where the FLASH page looks for the boot-loader file of an installed tool.
#include <gtest/gtest.h>

#include <QString>
#include <filesystem>

#include "firmware/flash_file_read.h"
#include "service/install_paths.h"
#include "support/scratch_files.h"

namespace {

// For a program in prefix/bin, the data folders include prefix/share/kr5100sk. The program's own
// folder is put first, and only once, even when the data list also holds it.
TEST(BootLoaderFolders, TheInstallationsDataFolderIsLookedInAfterTheProgramsOwn) {
  ScratchDir dir("boot-folders");
  const std::string bin = dir.path("prefix/bin");
  const std::string share = dir.path("prefix/share/kr5100sk");
  std::filesystem::create_directories(bin);
  std::filesystem::create_directories(share);
  QStringList data;
  for (const std::string& d : ToolDataFolders(bin + "/kr5100sk")) data << QString::fromStdString(d);
  const QString program = QString::fromStdString(bin);
  ASSERT_TRUE(data.contains(QString::fromStdString(std::filesystem::canonical(share).string())));
  EXPECT_EQ(BootLoaderFolders(program, data + QStringList{program}).first(), program);
  EXPECT_EQ(BootLoaderFolders(program, data + QStringList{program}).count(program), 1);

  // With bootkb6100.bin nowhere, the search returns an empty string. A copy in share is found
  // next, and a copy later placed beside the program takes over.
  EXPECT_TRUE(FindBootLoaderFile(program, data).isEmpty());
  WriteFileBytes(share + "/bootkb6100.bin", {1, 2, 3});
  EXPECT_EQ(std::filesystem::canonical(FindBootLoaderFile(program, data).toStdString()),
            std::filesystem::canonical(share + "/bootkb6100.bin"));
  // The program's own folder comes first.
  WriteFileBytes(bin + "/bootkb6100.bin", {4, 5, 6});
  EXPECT_EQ(FindBootLoaderFile(program, data).toStdString(), bin + "/bootkb6100.bin");
}

}  // namespace
