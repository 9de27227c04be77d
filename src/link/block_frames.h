#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "link/memory_selector.h"

// The bytes of the two block transactions, built and checked without any I/O,
// so that every frame can be checked byte for byte on its own.
namespace block_frame {

constexpr uint8_t kEsc = 0x1B;
constexpr uint8_t kAck = 0x06;
constexpr size_t kBlockSize = 512;
constexpr size_t kHeaderSize = 5;                             // selector and four address bytes
constexpr size_t kWriteFrameSize = kHeaderSize + kBlockSize + 2;  // ... the data and the CRC
constexpr size_t kReadReplySize = kBlockSize + 2;             // the data and the CRC

using Command = std::array<uint8_t, 2>;
using Header = std::array<uint8_t, kHeaderSize>;
using WriteFrame = std::array<uint8_t, kWriteFrameSize>;

constexpr Command kIdentify{kEsc, 'i'};
constexpr Command kReadRequest{kEsc, 'R'};
constexpr Command kWriteRequest{kEsc, 'S'};

// Blocks start on a 512-byte boundary; the module refuses anything else.
constexpr bool Aligned(uint32_t address) { return address % kBlockSize == 0; }

// What follows an acknowledged ESC 'R': the selector and the address, most significant byte first.
Header ReadHeader(MemorySelector selector, uint32_t address);

// What follows an acknowledged ESC 'S': header, the 512 bytes at data, CRC high and low.
WriteFrame BuildWriteFrame(MemorySelector selector, uint32_t address, const uint8_t* data);

// True when the 514 reply bytes (data, CRC high, CRC low) carry the CRC of
// the header and the data they answer.
bool ReadReplyValid(MemorySelector selector, uint32_t address, const uint8_t* reply);

// The module names itself "KB5100" somewhere in its answer to ESC 'i'.
bool IsModuleIdentity(std::string_view reply);

}  // namespace block_frame
