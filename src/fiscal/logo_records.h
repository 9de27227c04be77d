#pragma once
// The two pictures as bytes: the graphic logo in the configuration image and
// the fiscal logotype record p_logotyp in the fiscal memory. Both are printer
// data prepared elsewhere and stored as the file holds them. Plain C++.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "model/address_range.h"
#include "model/memory_image.h"

namespace logo {

// Logo data 13318 ... 31743; the bytes after it belong to other fields.
inline constexpr size_t kGraphicLogoCapacity = 18426;

// Places a logo file's bytes, the print switch and the length into the image and gives the
// range to write: [13315, 13318 + n) with a file, [13315, 13316) with none (removal; its
// block carries the length too). nullopt, and the image untouched, for a file longer than the
// data area.
std::optional<AddressRange> StoreGraphicLogo(MemoryImage& eeprom,
                                             const std::optional<std::vector<uint8_t>>& file,
                                             bool print);
// "Odstrániť": length 0, the data and the print switch as the image holds them.
AddressRange RemoveGraphicLogo(MemoryImage& eeprom);

// The fiscal logotype's fill step: at most 1021 bytes at 2051 and their count at 2049
// (most significant byte first). The marker is the verified write's business.
void FillLogotype(MemoryImage& prom, std::span<const uint8_t> data);

// A picture file: at most maxBytes from its start; nullopt when it cannot be opened or read.
std::optional<std::vector<uint8_t>> ReadPictureFile(const std::string& path, size_t maxBytes);

}  // namespace logo
