/*
 * Tests LinkOwner, which grants one lease of the link at a time and derives ConnectionState from
 * it. The flag reads true when a connected module sits on an idle link, and false during a
 * transfer, firmware lease or search. A firmware lease can hold a nested transfer. WhenFree
 * listeners run after a transfer frees the link, but not after a search ends.
 */
#include "link/link_owner.h"

#include <gtest/gtest.h>

namespace {

TEST(LinkOwner, ConnectionStateIsAModuleOnAnIdleLink) {
  LinkFlags flags;
  LinkOwner owner(flags);
  EXPECT_FALSE(flags.ConnectionState.load());
  owner.SetModuleConnected(true);
  EXPECT_TRUE(flags.ConnectionState.load());

  ASSERT_TRUE(owner.TryAcquire(LinkState::Transferring));
  EXPECT_FALSE(flags.ConnectionState.load());
  EXPECT_FALSE(owner.TryAcquire(LinkState::Transferring));  // one lease at a time
  EXPECT_FALSE(owner.BeginSearch());
  owner.Release();
  EXPECT_TRUE(flags.ConnectionState.load());

  // A failed module stays failed after the lease: the release restores, it does not invent.
  owner.SetModuleConnected(false);
  ASSERT_TRUE(owner.TryAcquire(LinkState::Transferring));
  owner.Release();
  EXPECT_FALSE(flags.ConnectionState.load());
}

TEST(LinkOwner, SearchHoldsTheLinkAndEndsWithItsResult) {
  LinkFlags flags;
  LinkOwner owner(flags);
  owner.SetModuleConnected(true);
  ASSERT_TRUE(owner.BeginSearch());
  // BeginSearch takes the link in the Searching state.
  EXPECT_EQ(owner.State(), LinkState::Searching);
  EXPECT_FALSE(flags.ConnectionState.load());  // the module counts as gone while searching
  EXPECT_FALSE(owner.TryAcquire(LinkState::Transferring));
  // EndSearch(true) returns the link to Idle and records a connected module in one step.
  owner.EndSearch(true);
  EXPECT_EQ(owner.State(), LinkState::Idle);
  EXPECT_TRUE(flags.ConnectionState.load());
}

TEST(LinkOwner, FirmwareLeaseNestsTransfersAndRestoresItself) {
  LinkFlags flags;
  LinkOwner owner(flags);
  owner.SetModuleConnected(true);
  ASSERT_TRUE(owner.TryAcquire(LinkState::Firmware));
  EXPECT_FALSE(owner.BeginSearch());
  // A transfer is granted inside a firmware lease, and releasing it returns the link to Firmware,
  // not Idle.
  ASSERT_TRUE(owner.TryAcquire(LinkState::Transferring));
  owner.Release();
  EXPECT_EQ(owner.State(), LinkState::Firmware);
  // Still false: the firmware lease holds the link.
  EXPECT_FALSE(flags.ConnectionState.load());
  owner.Release();
  EXPECT_EQ(owner.State(), LinkState::Idle);
}

TEST(LinkOwner, FreeListenersRunOnceWhenATransferFreesAConnectedLink) {
  LinkFlags flags;
  LinkOwner owner(flags);
  int calls = 0, cancelled = 0;
  owner.WhenFree([&] { ++calls; });
  const int id = owner.WhenFree([&] { ++cancelled; });
  // A listener cancelled by its id never runs.
  owner.CancelWhenFree(id);

  // A search's end is no "free again": the window reloads after a connection itself.
  ASSERT_TRUE(owner.BeginSearch());
  owner.EndSearch(true);
  EXPECT_EQ(calls, 0);

  ASSERT_TRUE(owner.TryAcquire(LinkState::Transferring));
  owner.Release();
  ASSERT_TRUE(owner.TryAcquire(LinkState::Transferring));
  owner.Release();
  // Two transfers end but the listener ran once, so it is removed after its first call.
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(cancelled, 0);
}

}  // namespace
