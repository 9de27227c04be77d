/*
 * Reads typed values out of a fiscal-memory image: marker classes, BCD dates and times, big-endian
 * integers, text records, the activation state and date, the VAT rates in force and the VAT change
 * log. Readers go through the bounds-checked Bytes and ByteAt, so a range past the image end gives
 * an empty span or nullopt, and the reader returns its empty result.
 */
#include "model/prom_layout.h"

#include <algorithm>

namespace prom {

namespace {

std::span<const uint8_t> Bytes(const MemoryImage& image, size_t address, size_t count) {
  // Written as a subtraction so that address + count cannot overflow. An empty span is what
  // callers treat as missing.
  if (address > image.size() || image.size() - address < count) return {};
  return {image.data() + address, count};
}

std::optional<uint8_t> ByteAt(const MemoryImage& image, size_t address) {
  if (address >= image.size()) return std::nullopt;
  return image[address];
}

}  // namespace

MarkerState ClassifyMarker(uint8_t marker, uint8_t freeCellValue) {
  if (marker == MarkerValid) return MarkerState::Valid;
  if (marker == freeCellValue) return MarkerState::Free;
  return MarkerState::Other;
}

bool MayWriteRecord(uint8_t marker, uint8_t freeCellValue) {
  return ClassifyMarker(marker, freeCellValue) != MarkerState::Other;
}

// Example: 0x25 gives 25, but 0x1A gives 20, so callers that need real digits check IsBcdDigits
// first.
int BcdValue(uint8_t byte) { return 10 * (byte >> 4) + (byte & 0x0F); }

bool IsBcdDigits(uint8_t byte) { return (byte >> 4) <= 9 && (byte & 0x0F) <= 9; }

bool IsValidDate(int year, int month, int day) {
  if (year <= 0 || month < 1 || month > 12 || day < 1) return false;
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Gregorian rule: 2000 is a leap year, 1900 is not.
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  const int days = kDays[month - 1] + (month == 2 && leap ? 1 : 0);
  return day <= days;
}

CalendarDate DecodeBcdDate(std::span<const uint8_t> bytes) {
  if (bytes.size() < 4) return {};
  // The first two bytes form century x 100 + year, e.g. 0x12 and 0x34 give 1234.
  const int year = 100 * BcdValue(bytes[0]) + BcdValue(bytes[1]);
  const int month = BcdValue(bytes[2]);
  const int day = BcdValue(bytes[3]);
  if (!IsValidDate(year, month, day)) return {};
  return {year, month, day};
}

TimeOfDay DecodeBcdTime(std::span<const uint8_t> bytes) {
  if (bytes.size() < 2) return {};
  const int hour = BcdValue(bytes[0]);
  const int minute = BcdValue(bytes[1]);
  if (hour > 23 || minute > 59) return {};
  return {hour, minute};
}

uint32_t ReadBe32(std::span<const uint8_t> bytes) {
  if (bytes.size() < 4) return 0;
  return (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) |
         uint32_t{bytes[3]};
}

uint16_t ReadBe16(std::span<const uint8_t> bytes) {
  if (bytes.size() < 2) return 0;
  return static_cast<uint16_t>((bytes[0] << 8) | bytes[1]);
}

std::optional<std::string> ReadTextRecord(const MemoryImage& image, const TextRecord& rec) {
  // A zero size leaves no terminator byte to drop, so it is refused. ByteAt's nullopt for a marker
  // outside the image also fails the comparison with MarkerValid.
  if (rec.size == 0 || ByteAt(image, rec.marker) != MarkerValid) return std::nullopt;
  const auto bytes = Bytes(image, rec.text, rec.size);
  if (bytes.empty()) return std::nullopt;
  // The last byte counts as the terminator whatever it holds. The image keeps its bytes: a
  // later write of the same block sends the record back as the module wrote it.
  const auto text = bytes.first(bytes.size() - 1);
  // The text stops at the first 0 before the last byte, so size 15 gives at most 14 characters.
  return std::string(text.begin(), std::find(text.begin(), text.end(), uint8_t{0}));
}

ActivationState ReadActivationState(const MemoryImage& image, uint8_t freeCellValue) {
  const auto marker = ByteAt(image, kP_aktivacia);
  const auto flag = ByteAt(image, kActivationFlag);
  if (!marker || !flag) return ActivationState::Unknown;
  switch (ClassifyMarker(*marker, freeCellValue)) {
    case MarkerState::Valid:
      return *flag == kActivatedValue ? ActivationState::Activated : ActivationState::NotActivated;
    case MarkerState::Free:
      return ActivationState::Free;
    case MarkerState::Other:
      break;
  }
  return ActivationState::Unknown;
}

std::optional<DateTime> DecodeActivationDateTime(std::span<const uint8_t> bytes) {
  if (bytes.size() < 6) return std::nullopt;
  // Checking all six bytes first rejects nibbles above 9, which BcdValue would still turn into
  // numbers.
  if (!std::all_of(bytes.begin(), bytes.begin() + 6, IsBcdDigits)) return std::nullopt;
  const CalendarDate date = DecodeBcdDate(bytes.first(4));
  // The null date is DecodeBcdDate's failure value, so a date that does not validate ends here.
  if (date.isNull()) return std::nullopt;
  const int hour = BcdValue(bytes[4]);
  const int minute = BcdValue(bytes[5]);
  if (hour > 23 || minute > 59) return std::nullopt;
  return DateTime{date, {hour, minute}};
}

std::optional<DateTime> ReadActivationDateTime(const MemoryImage& image) {
  if (ByteAt(image, kP_datum_aktivacie) != MarkerValid) return std::nullopt;
  return DecodeActivationDateTime(Bytes(image, kActivationDateTime, 6));
}

VatRecordScan FindCurrentVatRecord(const MemoryImage& image, uint8_t freeCellValue) {
  VatRecordScan scan;
  for (int n = 0; n < kVatRecordCount; ++n) {
    // Record n starts at 3072 + 6n, so record 2 occupies bytes 3084 to 3089.
    const auto record = Bytes(image, kP_dph + size_t{kVatRecordSize} * n, kVatRecordSize);
    // A record reaching past the image end stops the scan, leaving kind NotFound.
    if (record.empty()) break;
    const MarkerState state = ClassifyMarker(record[0], freeCellValue);
    if (state == MarkerState::Valid) {
      scan.kind = VatRecordScan::Kind::InForce;
      scan.record = n;
      std::copy_n(record.begin() + 1, kVatRateCount, scan.rates.begin());
      return scan;
    }
    if (state == MarkerState::Free) {
      scan.kind = VatRecordScan::Kind::NoneInForce;
      scan.record = n;
      return scan;
    }
  }
  return scan;
}

std::vector<VatChange> ReadVatChangeLog(const MemoryImage& image, uint8_t freeCellValue) {
  std::vector<VatChange> changes;
  for (int n = 0; n < kVatLogEntryCount; ++n) {
    // Entry n starts at 3252 + 210n, so entry 1 begins at 3462.
    const auto entry = Bytes(image, kP_dph_zmeny + size_t{kVatLogEntrySize} * n, kVatLogEntrySize);
    if (entry.empty()) break;
    const MarkerState state = ClassifyMarker(entry[0], freeCellValue);
    if (state == MarkerState::Free) break;
    // Entries whose marker is neither valid nor free are skipped but do not end the log.
    if (state != MarkerState::Valid) continue;
    changes.push_back({n, DecodeBcdDate(entry.subspan(kVatLogDateOffset, 4)),
                       DecodeBcdTime(entry.subspan(kVatLogTimeOffset, 2))});
  }
  return changes;
}

}  // namespace prom
