/*
 * Computes where a header record lies in the journal, and decodes a 256-byte header record into
 * big-endian numbers and a BCD date read at fixed offsets.
 */
#include "model/journal_header.h"

namespace journal {

std::optional<uint32_t> BlockAddressOfRecord(int64_t k) {
  if (k < 0) return std::nullopt;
  // Two records share each block, so k = 5 gives block 2, at address 1024.
  const int64_t address = (k / 2) * static_cast<int64_t>(kBlockSize);
  if (address > static_cast<int64_t>(UINT32_MAX)) return std::nullopt;
  return static_cast<uint32_t>(address);
}

}  // namespace journal

namespace {

// A field the record doesn't fully hold gives an empty span, so a short record is never read past
// its end.
std::span<const uint8_t> Field(std::span<const uint8_t> record, size_t offset, size_t width) {
  if (record.size() < offset + width) return {};
  return record.subspan(offset, width);
}

}  // namespace

JournalHeader DecodeJournalHeader(std::span<const uint8_t> record) {
  JournalHeader h;
  h.lastRecord = !record.empty() && record[0] == 1;
  h.number = prom::ReadBe32(Field(record, 1, 4));
  h.date = prom::DecodeBcdDate(Field(record, 5, 4));
  // Bytes 9 and 10 are not decoded.
  h.textStart = prom::ReadBe32(Field(record, 11, 4));
  h.textEnd = prom::ReadBe32(Field(record, 15, 4));
  h.firstDocument = prom::ReadBe16(Field(record, 19, 2));
  h.lastAccount = prom::ReadBe16(Field(record, 21, 2));
  return h;
}
