#pragma once
// One block of a file for the program flash (memory 'F'): where it goes and
// how many of its 512 bytes come from the file (the rest are zeros).
#include <array>
#include <cstddef>
#include <cstdint>

inline constexpr size_t kFlashBlockSize = 512;

struct FlashBlock {
  uint32_t address = 0;
  size_t fileBytes = 0;  // how many bytes of the file the block carries
  std::array<uint8_t, kFlashBlockSize> data{};
};
