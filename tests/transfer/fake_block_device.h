#pragma once
// A module memory behind the block interface, scripted per block.
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <mutex>
#include <vector>

#include "link/block_device.h"
#include "link/link_flags.h"

class FakeBlockDevice : public BlockDevice {
 public:
  struct Call {
    bool write = false;
    uint32_t address = 0;
    MemorySelector selector = MemorySelector::E;
    std::vector<uint8_t> data;     // the block sent (writes)
    bool connectionState = false;  // ConnectionState while the block moved
    size_t index = 0;              // calls of the same kind before this one
  };

  explicit FakeBlockDevice(size_t size = 32768) : memory(size, 0) {}

  // Scripting (set before the transfer starts).
  std::function<void(const Call&)> onCall;         // runs first, on the worker thread
  std::function<bool(const Call&)> failIf;         // true: the block fails
  std::function<void(uint32_t, uint8_t*)> mangle;  // what the module really stores
  const LinkFlags* link = nullptr;

  std::vector<uint8_t> memory;

  bool BlockRead(uint32_t address, uint8_t* destination, MemorySelector selector) override {
    Call c = record(false, address, selector, nullptr);
    if (onCall) onCall(c);
    if (failIf && failIf(c)) {
      std::memset(destination, 0xEE, 512);  // a careless driver: the caller must not trust it
      return false;
    }
    std::lock_guard l(m_);
    if (address + 512 > memory.size()) return false;
    std::memcpy(destination, memory.data() + address, 512);
    return true;
  }

  bool BlockWrite(uint32_t address, const uint8_t* source, MemorySelector selector) override {
    Call c = record(true, address, selector, source);
    if (onCall) onCall(c);
    if (failIf && failIf(c)) return false;
    std::vector<uint8_t> stored(source, source + 512);
    if (mangle) mangle(address, stored.data());
    std::lock_guard l(m_);
    if (address + 512 > memory.size()) return false;
    std::memcpy(memory.data() + address, stored.data(), 512);
    return true;
  }

  std::vector<Call> calls() const { std::lock_guard l(m_); return calls_; }
  std::vector<uint32_t> addresses() const {
    std::vector<uint32_t> a;
    for (const auto& c : calls()) a.push_back(c.address);
    return a;
  }
  size_t writes() const {
    size_t n = 0;
    for (const auto& c : calls()) n += c.write;
    return n;
  }

 private:
  Call record(bool write, uint32_t address, MemorySelector selector, const uint8_t* source) {
    std::lock_guard l(m_);
    Call c;
    c.write = write;
    c.address = address;
    c.selector = selector;
    if (source) c.data.assign(source, source + 512);
    if (link) c.connectionState = link->ConnectionState.load(std::memory_order_acquire);
    c.index = write ? writes_++ : reads_++;
    calls_.push_back(c);
    return c;
  }
  mutable std::mutex m_;
  std::vector<Call> calls_;
  size_t reads_ = 0, writes_ = 0;
};
