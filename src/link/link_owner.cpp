/*
 * Keeps a stack of leases, the module flag and a connection count under one mutex, and every
 * change calls Derive before unlocking, so ConnectionState always matches them. A search starts
 * only on an empty stack and clears the module flag. A transfer may nest inside a Firmware lease.
 * Releasing a Transferring lease that empties the stack, with a module connected, runs every
 * waiting one-shot listener.
 */
#include "link/link_owner.h"

#include <algorithm>

LinkOwner::LinkOwner(LinkFlags& flags) : flags_(flags) {
  std::lock_guard lock(mutex_);
  Derive();
}

LinkState LinkOwner::State() const {
  std::lock_guard lock(mutex_);
  return stack_.empty() ? LinkState::Idle : stack_.back();
}

bool LinkOwner::FirmwareHeld() const {
  std::lock_guard lock(mutex_);
  return std::find(stack_.begin(), stack_.end(), LinkState::Firmware) != stack_.end();
}

bool LinkOwner::ModuleConnected() const {
  std::lock_guard lock(mutex_);
  return module_;
}

uint64_t LinkOwner::Connections() const {
  std::lock_guard lock(mutex_);
  return connections_;
}

void LinkOwner::Derive() {
  // Example: module found and a Transferring lease held gives false; when the lease is released
  // the flag becomes true.
  flags_.ConnectionState.store(module_ && stack_.empty(), std::memory_order_release);
}

bool LinkOwner::TryAcquire(LinkState state) {
  std::lock_guard lock(mutex_);
  const LinkState now = stack_.empty() ? LinkState::Idle : stack_.back();
  // Idle accepts any lease but Idle itself; Firmware accepts only Transferring; every other state
  // refuses.
  const bool allowed = now == LinkState::Idle ||
                       (now == LinkState::Firmware && state == LinkState::Transferring);
  if (!allowed || state == LinkState::Idle) return false;
  stack_.push_back(state);
  Derive();
  return true;
}

void LinkOwner::Release() {
  std::lock_guard lock(mutex_);
  if (stack_.empty()) return;
  const LinkState left = stack_.back();
  stack_.pop_back();
  Derive();
  // A Transferring lease inside Firmware leaves Firmware on the stack, so no listeners run then.
  if (left == LinkState::Transferring && stack_.empty() && module_) {
    std::vector<Waiter> due;
    // Swapping empties the list before any listener is called, so each runs once; they still run
    // under the lock.
    due.swap(waiters_);
    for (Waiter& w : due) w.listener();
  }
}

bool LinkOwner::BeginSearch() {
  std::lock_guard lock(mutex_);
  if (!stack_.empty()) return false;
  module_ = false;
  stack_.push_back(LinkState::Searching);
  Derive();
  return true;
}

void LinkOwner::EndSearch(bool found) {
  std::lock_guard lock(mutex_);
  // Pops only when the top is the search's lease.
  if (!stack_.empty() && stack_.back() == LinkState::Searching) stack_.pop_back();
  // Counts only the change from no module to module, so a repeated find does not count twice.
  if (found && !module_) ++connections_;
  module_ = found;
  Derive();
}

void LinkOwner::SetModuleConnected(bool connected) {
  std::lock_guard lock(mutex_);
  if (connected && !module_) ++connections_;
  module_ = connected;
  Derive();
}

int LinkOwner::WhenFree(std::function<void()> listener) {
  std::lock_guard lock(mutex_);
  const int id = nextId_++;
  waiters_.push_back({id, std::move(listener)});
  return id;
}

void LinkOwner::CancelWhenFree(int id) {
  std::lock_guard lock(mutex_);
  std::erase_if(waiters_, [id](const Waiter& w) { return w.id == id; });
}
