/*
 * Places logo bytes into memory images and reads picture files. Nothing here talks to a device.
 * The store functions change only the in-memory image and return the address range a caller must
 * write. StoreGraphicLogo checks every size before touching the image, so a refused file leaves it
 * as it was. FillLogotype writes data and length only.
 */
#include "fiscal/logo_records.h"

#include <algorithm>

#include "model/eeprom_fields.h"
#include "model/eeprom_map.h"
#include "model/image_file.h"
#include "model/prom_layout.h"

namespace logo {

std::optional<AddressRange> StoreGraphicLogo(MemoryImage& eeprom,
                                             const std::optional<std::vector<uint8_t>>& file,
                                             bool print) {
  // No file counts as length 0, the removal case.
  const size_t n = file ? file->size() : 0;
  // The file must fit both the declared capacity and the data field's width.
  if (n > kGraphicLogoCapacity || n > eeprom::kLogoData.width) return std::nullopt;
  // An image too short to hold the whole data field is refused before any write.
  if (eeprom.size() < eeprom::kLogoData.end()) return std::nullopt;
  if (file) std::copy(file->begin(), file->end(), eeprom.data() + eeprom::kLogoData.address);
  eeprom::WriteFlag(eeprom, eeprom::kCheck_e_gr_head, print);
  eeprom::WriteL16(eeprom, eeprom::kLogoLength, static_cast<uint16_t>(n));
  const uint16_t first = eeprom::kLogoWriteFirst;
  // Without a file only the first address is returned, a range one byte long.
  if (!file) return AddressRange{first, static_cast<uint16_t>(first + 1)};
  // The end is clipped to kLogoWriteLimit even when the data reaches further.
  const size_t end = std::min<size_t>(eeprom::kLogoData.address + n, eeprom::kLogoWriteLimit);
  return AddressRange{first, static_cast<uint16_t>(end)};
}

AddressRange RemoveGraphicLogo(MemoryImage& eeprom) {
  eeprom::WriteL16(eeprom, eeprom::kLogoLength, 0);
  // The range ends where the data begins, so the logo bytes themselves are not written again.
  return AddressRange{eeprom::kLogoWriteFirst, eeprom::kLogoData.address};
}

void FillLogotype(MemoryImage& prom, std::span<const uint8_t> data) {
  // A prom image too short for the full capacity is left unchanged.
  if (prom.size() < size_t{prom::kLogotypeData} + prom::kLogotypeCapacity) return;
  // Longer data is silently cut to the capacity.
  const size_t n = std::min<size_t>(data.size(), prom::kLogotypeCapacity);
  std::copy_n(data.begin(), n, prom.data() + prom::kLogotypeData);
  // The count is stored high byte first, e.g. 1021 gives 0x03 then 0xFD.
  prom[prom::kLogotypeLength] = static_cast<uint8_t>(n >> 8);
  prom[prom::kLogotypeLength + 1] = static_cast<uint8_t>(n);
}

std::optional<std::vector<uint8_t>> ReadPictureFile(const std::string& path, size_t maxBytes) {
  std::vector<uint8_t> bytes;
  // An empty path returns nullopt without attempting to open anything.
  if (path.empty() || !ReadFileBytes(path, maxBytes, bytes).ok()) return std::nullopt;
  return bytes;
}

}  // namespace logo
