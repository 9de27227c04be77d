#pragma once
// Layout of the fiscal memory (PromImage): record markers, record addresses, the ranges the pages
// transfer, the reading rules of the two record arrays and the byte decoders. Addresses are
// decimal fiscal-memory addresses = offsets into the image.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "model/address_range.h"
#include "model/memory_image.h"

namespace prom {

// ---- Markers ----------------------------------------------------------------------------------

constexpr uint8_t MarkerValid = 0xAA;
constexpr uint8_t MarkerInvalid = 0x1A;  // a write failed its verification; never used again
constexpr uint8_t kDefaultFreeCellValue = 0;  // FreeCellValue comes from the p_free setting

enum class MarkerState { Valid, Free, Other };
// Valid wins when the free-cell setting happens to equal MarkerValid.
MarkerState ClassifyMarker(uint8_t marker, uint8_t freeCellValue);
// A record may be written only while its marker is valid or free.
bool MayWriteRecord(uint8_t marker, uint8_t freeCellValue);

// ---- Records ----------------------------------------------------------------------------------

// Marker byte followed by a zero-terminated text; the record's last byte is the terminator's
// place (size counts the text bytes, terminator included).
struct TextRecord {
  uint16_t marker;
  uint16_t text;
  uint16_t size;
  constexpr uint16_t terminator() const { return static_cast<uint16_t>(text + size - 1); }
};
constexpr TextRecord kP_dic{4, 5, 15};      // DIČ, at most 14 characters
constexpr TextRecord kP_ico{20, 21, 15};    // IČO
constexpr TextRecord kP_icdph{36, 37, 15};  // IČ DPH
constexpr TextRecord kP_dkp{52, 53, 31};    // "Daňový kód pokladne", at most 30 characters

constexpr uint16_t kP_datum_aktivacie = 84;       // marker; BCD date and time at 85 ... 90
constexpr uint16_t kActivationDateTime = 85;
constexpr uint16_t kP_aktivacia = 91;             // marker
constexpr uint16_t kActivationFlag = 92;
constexpr uint8_t kActivatedValue = 0x41;         // 'A'

constexpr uint16_t kP_head = 512;                 // marker
constexpr uint16_t kHeadText = 513;               // ETX record in escape notation
constexpr uint16_t kHeadTextSize = 1535;          // at most 1534 stored bytes

constexpr uint16_t kP_logotyp = 2048;             // marker
constexpr uint16_t kLogotypeLength = 2049;        // 16-bit, most significant byte first
constexpr uint16_t kLogotypeData = 2051;
constexpr uint16_t kLogotypeCapacity = 1021;

constexpr uint16_t kP_dph = 3072;                 // 30 VAT-rate records
constexpr uint16_t kVatRecordSize = 6;            // marker + DPH1 ... DPH5 in whole percent
constexpr int kVatRecordCount = 30;
constexpr int kVatRateCount = 5;

constexpr uint16_t kP_dph_zmeny = 3252;           // 30 VAT-change log entries
constexpr uint16_t kVatLogEntrySize = 210;
constexpr int kVatLogEntryCount = 30;
constexpr uint16_t kVatLogDateOffset = 1;         // BCD date, entry bytes 1 ... 4
constexpr uint16_t kVatLogTimeOffset = 5;         // BCD hour and minute, entry bytes 5 ... 6

// ---- Ranges the pages transfer ----------------------------------------------------------------

constexpr AddressRange kIdentificationRange{0, 92};
constexpr AddressRange kTaxCodeCheckRange{52, 92};
constexpr AddressRange kActivationRange{91, 92};
constexpr AddressRange kHeaderRange{512, 2047};
constexpr AddressRange kLogotypeRange{2048, 3071};
constexpr AddressRange kVatRatesRange{3072, 3251};
constexpr AddressRange kVatLogRange{3252, 10186};

// Bytes the verified write compares after the re-read, counted from the marker.
constexpr size_t kHeaderCompareCount = 1536;
constexpr size_t kLogotypeCompareCount = 1023;
constexpr size_t kActivationCompareCount = 9;  // from 84: the date record with the activation record

// ---- Decoders ---------------------------------------------------------------------------------

struct CalendarDate {
  int year = 0;
  int month = 0;
  int day = 0;
  bool isNull() const { return year == 0 && month == 0 && day == 0; }
  bool operator==(const CalendarDate&) const = default;
};

struct TimeOfDay {
  int hour = 0;
  int minute = 0;
  bool operator==(const TimeOfDay&) const = default;
};

struct DateTime {
  CalendarDate date;
  TimeOfDay time;
  bool operator==(const DateTime&) const = default;
};

// Packed BCD byte: 10 x high nibble + low nibble, nibbles taken as 0 ... 15.
int BcdValue(uint8_t byte);
// Both nibbles are decimal digits.
bool IsBcdDigits(uint8_t byte);

bool IsValidDate(int year, int month, int day);

// century, year, month, day -> the date, or the null date when the numbers form no valid date
// (also when fewer than 4 bytes are given).
CalendarDate DecodeBcdDate(std::span<const uint8_t> bytes);
// hour, minute -> the time, or 00:00 when not a valid time (or fewer than 2 bytes).
TimeOfDay DecodeBcdTime(std::span<const uint8_t> bytes);

// Most significant byte first; 0 when fewer bytes are given.
uint32_t ReadBe32(std::span<const uint8_t> bytes);
uint16_t ReadBe16(std::span<const uint8_t> bytes);

// ---- Readers over the image -------------------------------------------------------------------

// The text of a valid record, read as if its last byte were 0 (the image is not changed);
// nullopt when the marker is not MarkerValid or the record lies outside the image.
std::optional<std::string> ReadTextRecord(const MemoryImage& image, const TextRecord& rec);

enum class ActivationState {
  Activated,     // p_aktivacia valid and byte 92 = 'A'
  NotActivated,  // valid, any other byte
  Free,          // never written
  Unknown,       // another marker: the page changes nothing
};
ActivationState ReadActivationState(const MemoryImage& image, uint8_t freeCellValue);

// Six BCD bytes: date, then hour and minute. nullopt when any nibble is not a decimal digit or
// the values form no valid date and time.
std::optional<DateTime> DecodeActivationDateTime(std::span<const uint8_t> bytes);
// The activation date and time when p_datum_aktivacie is valid and decodes.
std::optional<DateTime> ReadActivationDateTime(const MemoryImage& image);

// The VAT rates in force: the first valid record in address order; a free record ends the scan
// (none in force); records with other markers are skipped.
struct VatRecordScan {
  enum class Kind { InForce, NoneInForce, NotFound };
  Kind kind = Kind::NotFound;
  int record = -1;  // 0-based index of the record that ended the scan
  std::array<uint8_t, kVatRateCount> rates{};  // of the record in force, zeros otherwise
  // The page's "k/30": 1-based index of the record in force, 0 when none is in force.
  int counter() const { return kind == Kind::InForce ? record + 1 : 0; }
};
VatRecordScan FindCurrentVatRecord(const MemoryImage& image, uint8_t freeCellValue);

struct VatChange {
  int entry = 0;  // 0-based index in the log
  CalendarDate date;
  TimeOfDay time;
};
// Every valid entry in address order up to the first free one.
std::vector<VatChange> ReadVatChangeLog(const MemoryImage& image, uint8_t freeCellValue);

}  // namespace prom
