/*
 * Shows that Acquire creates a lock file named after the tool in the given folder, and that a
 * second Acquire reports alreadyRunning while the first lock object lives. Once that object leaves
 * scope the lock can be taken again, and a folder that does not exist gives Unavailable rather
 * than alreadyRunning.
 */
#include "service/single_instance.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

namespace {

TEST(SingleInstance, ASecondLockIsRefusedUntilTheFirstIsGone) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("kr_lock_" + std::to_string(getpid()));
  fs::create_directories(dir);
  {
    const auto first = SingleInstanceLock::Acquire("KR5100SK", dir.string());
    EXPECT_EQ(first.state(), SingleInstanceLock::State::Acquired);
    EXPECT_EQ(first.path(), (dir / "KR5100SK.lock").string());
    const auto second = SingleInstanceLock::Acquire("KR5100SK", dir.string());
    EXPECT_TRUE(second.alreadyRunning());
  }
  const auto again = SingleInstanceLock::Acquire("KR5100SK", dir.string());
  EXPECT_EQ(again.state(), SingleInstanceLock::State::Acquired);

  // A folder where no lock can be made does not stop the tool.
  const auto nowhere = SingleInstanceLock::Acquire("KR5100SK", (dir / "missing").string());
  EXPECT_EQ(nowhere.state(), SingleInstanceLock::State::Unavailable);
  EXPECT_FALSE(nowhere.alreadyRunning());
  fs::remove_all(dir);
}

}  // namespace
