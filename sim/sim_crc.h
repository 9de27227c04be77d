#pragma once
#include <cstddef>
#include <cstdint>

// The module's CRC-16 (polynomial 0x1021, start 0, high bit first) by its own
// table, apart from the tool's: tests hold both against the same written-out frames.
uint16_t simCrc16(const uint8_t* data, size_t n);
