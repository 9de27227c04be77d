#pragma once
#include <cstdint>

// Names the module memory a block transaction addresses.
enum class MemorySelector : uint8_t {
  E = 'E',  // configuration EEPROM
  P = 'P',  // fiscal memory
  M = 'M',  // electronic journal
  F = 'F',  // program flash (boot loader)
};
