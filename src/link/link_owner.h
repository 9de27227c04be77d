#pragma once
// The one owner of the link: who uses the port now (nobody, the search, a
// transfer or command exchange, the FLASH page) and whether a module was found
// on it. Every exchange takes a lease and gives it back; ConnectionState
// (LinkFlags) is derived here and written nowhere else: true exactly when a
// module is connected and the link is idle.
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "link/link_flags.h"

enum class LinkState { Idle, Searching, Transferring, Firmware };

class LinkOwner {
 public:
  explicit LinkOwner(LinkFlags& flags);
  LinkOwner(const LinkOwner&) = delete;
  LinkOwner& operator=(const LinkOwner&) = delete;

  LinkFlags& flags() { return flags_; }
  LinkState State() const;
  bool ModuleConnected() const;
  // How many times a module has been connected so far: a page's read belongs
  // to the connection it was made on.
  uint64_t Connections() const;
  // True while the FLASH page's lease is in force, whatever runs inside it.
  bool FirmwareHeld() const;

  // A transfer or command exchange: from Idle, or inside the FLASH page's
  // lease. False (nothing changes) while the link is busy otherwise.
  bool TryAcquire(LinkState state);
  // Gives the last lease back: the state before it returns. Leaving a
  // Transferring lease for Idle with a module connected runs the free
  // listeners (on the calling thread).
  void Release();

  // The search: from Idle only; the module counts as gone while it runs.
  bool BeginSearch();
  // Ends the search's lease with its result (no free listeners: the window
  // reloads its page itself after a connection).
  void EndSearch(bool found);

  // "Odpoj FM", a port that vanished, or the FLASH page suspending the connection.
  void SetModuleConnected(bool connected);

  // One-shot listener for "the link is free again with the module connected"
  // after a transfer. It runs on the releasing thread while the owner's lock
  // is held: post, never wait. Returns an id for CancelWhenFree.
  int WhenFree(std::function<void()> listener);
  void CancelWhenFree(int id);

 private:
  void Derive();  // under mutex_

  LinkFlags& flags_;
  mutable std::mutex mutex_;
  std::vector<LinkState> stack_;  // leases in force, innermost last
  bool module_ = false;
  uint64_t connections_ = 0;
  struct Waiter {
    int id;
    std::function<void()> listener;
  };
  std::vector<Waiter> waiters_;
  int nextId_ = 1;
};

// Holds a lease for a scope (taken only when acquired() is true).
class LinkLease {
 public:
  LinkLease(LinkOwner& owner, LinkState state) : owner_(owner), held_(owner.TryAcquire(state)) {}
  ~LinkLease() {
    if (held_) owner_.Release();
  }
  LinkLease(const LinkLease&) = delete;
  LinkLease& operator=(const LinkLease&) = delete;
  bool acquired() const { return held_; }

 private:
  LinkOwner& owner_;
  bool held_;
};
