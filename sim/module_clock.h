#pragma once
#include <cstdint>
#include <ctime>
#include <string>

// A calendar date and time of day, as the module keeps it (local time, no zone).
struct CivilTime {
  int year = 2000, month = 1, day = 1, hour = 0, minute = 0, second = 0;
  bool operator==(const CivilTime&) const = default;
};

bool validCivil(const CivilTime& t);
std::time_t civilToSeconds(const CivilTime& t);  // counted as if UTC, so no zone rules apply
CivilTime secondsToCivil(std::time_t s);
std::string formatDate(const CivilTime& t);      // dd.mm.yyyy
std::string formatTime(const CivilTime& t);      // hh:mm
std::string formatDateDigits(const CivilTime& t);  // yyyymmdd

uint8_t toBcd(int v);  // 0..99
int fromBcd(uint8_t b);  // -1 when a nibble is not a digit
// Four BCD bytes: century, year, month, day; two more: hour, minute.
void putBcdDate(const CivilTime& t, uint8_t* out);
void putBcdTime(const CivilTime& t, uint8_t* out);
bool readBcdDate(const uint8_t* in, CivilTime& t);

// The module's real-time clock: the PC's local time plus whatever ESC t moved it by.
class ModuleClock {
 public:
  CivilTime now() const;
  void set(const CivilTime& t);

 private:
  std::time_t offset_ = 0;
};
