// Private files and folders: created for their owner alone from the first
// byte, whatever the umask; an existing file replaced all at once.
#include "link/private_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

unsigned ModeOf(const fs::path& p) {
  struct stat st {};
  return ::lstat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0xFFFF;
}

std::string Text(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class PrivateFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);  // 0750
    previousUmask = ::umask(0);  // a careless umask: the modes must not depend on it
  }
  void TearDown() override {
    ::umask(previousUmask);
    fs::remove_all(dir);
  }
  fs::path dir = fs::temp_directory_path() / ("kr-private-" + std::to_string(::getpid()));
  mode_t previousUmask = 0;
};

TEST_F(PrivateFileTest, NewFoldersAndFilesAreTheOwnersOnly) {
  const fs::path deep = dir / "a" / "b";
  ASSERT_TRUE(CreatePrivateFolders(deep.string()));
  EXPECT_EQ(ModeOf(dir), 0750u);  // an existing folder keeps its mode
  EXPECT_EQ(ModeOf(dir / "a"), 0700u);
  EXPECT_EQ(ModeOf(deep), 0700u);
  EXPECT_TRUE(CreatePrivateFolders(deep.string()));  // already there

  for (const PrivateOpen how : {PrivateOpen::Append, PrivateOpen::Truncate}) {
    const fs::path file = deep / (how == PrivateOpen::Append ? "append.log" : "new.log");
    std::FILE* f = OpenPrivateFile(file.string(), how);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(ModeOf(file), 0600u);  // before anything is written
    std::fputs("x", f);
    std::fclose(f);
    EXPECT_EQ(ModeOf(file), 0600u);
  }
  // Appending keeps what was there; truncating starts afresh.
  std::FILE* f = OpenPrivateFile((deep / "append.log").string(), PrivateOpen::Append);
  ASSERT_NE(f, nullptr);
  std::fputs("y", f);
  std::fclose(f);
  EXPECT_EQ(Text(deep / "append.log"), "xy");
  f = OpenPrivateFile((deep / "append.log").string(), PrivateOpen::Truncate);
  ASSERT_NE(f, nullptr);
  std::fputs("z", f);
  std::fclose(f);
  EXPECT_EQ(Text(deep / "append.log"), "z");
}

TEST_F(PrivateFileTest, AnOpenFileIsMadePrivateAndALinkIsNotFollowed) {
  const fs::path old = dir / "old.log";
  std::ofstream(old) << "before\n";
  fs::permissions(old, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                           fs::perms::others_read);
  std::FILE* f = OpenPrivateFile(old.string(), PrivateOpen::Append);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(ModeOf(old), 0600u);
  std::fclose(f);

  // Someone else's link in a shared folder does not redirect the file.
  const fs::path target = dir / "target", link = dir / "link.log";
  std::ofstream(target) << "theirs";
  fs::create_symlink(target, link);
  EXPECT_EQ(OpenPrivateFile(link.string(), PrivateOpen::Truncate), nullptr);
  EXPECT_EQ(Text(target), "theirs");
  // A folder in the way fails instead of creating anything.
  EXPECT_EQ(OpenPrivateFile(dir.string(), PrivateOpen::Append), nullptr);
  EXPECT_FALSE(CreatePrivateFolders((old / "sub").string()));
}

TEST_F(PrivateFileTest, AnAtomicReplaceLeavesTheOldFileOrTheNewOneWhole) {
  const fs::path file = dir / "backup.bin";
  std::ofstream(file) << "old contents";
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);

  ASSERT_TRUE(WritePrivateFileAtomically(file.string(), {'n', 'e', 'w'}));
  EXPECT_EQ(Text(file), "new");
  EXPECT_EQ(ModeOf(file), 0600u);
  ASSERT_TRUE(WritePrivateFileAtomically((dir / "fresh.bin").string(), {}));
  EXPECT_EQ(ModeOf(dir / "fresh.bin"), 0600u);
  // Nothing but the two files: no temporary left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);

  // A folder that does not exist: false, and nothing is created.
  EXPECT_FALSE(WritePrivateFileAtomically((dir / "none" / "x.bin").string(), {'x'}));
  EXPECT_FALSE(fs::exists(dir / "none"));
}

}  // namespace
