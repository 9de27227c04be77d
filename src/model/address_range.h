#pragma once
#include <cstddef>
#include <cstdint>

// Half-open device address range [first, last), as handed to a transfer worker.
struct AddressRange {
  uint16_t first;
  uint16_t last;
  constexpr size_t size() const { return last > first ? size_t{last} - first : 0; }
  constexpr bool contains(size_t address) const { return address >= first && address < last; }
};
