/*
 * Calendar helpers, BCD packing for the journal and fiscal records, and the module's clock. Every
 * conversion uses timegm and gmtime, which treat wall-clock values as UTC, so no daylight-saving
 * shifts apply. ModuleClock stores only an offset from the PC's local wall time: set() records the
 * difference, and now() adds it back, so the set time keeps running.
 */
#include "module_clock.h"

#include <cstdio>

namespace {
bool leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
int daysIn(int y, int m) {
  static const int d[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Only called with a month of 1..12, because validCivil checks the month first. Under the leap
  // rule 2000 is a leap year and 1900 is not.
  return m == 2 && leap(y) ? 29 : d[m - 1];
}
std::time_t localNowAsUtc() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  // The local wall-clock fields are reinterpreted as UTC seconds. Adding the offset and converting
  // with gmtime then yields wall time again.
  return timegm(&tm);
}
}  // namespace

bool validCivil(const CivilTime& t) {
  return t.year >= 1 && t.year <= 9999 && t.month >= 1 && t.month <= 12 && t.day >= 1 &&
         t.day <= daysIn(t.year, t.month) && t.hour >= 0 && t.hour <= 23 && t.minute >= 0 &&
         t.minute <= 59 && t.second >= 0 && t.second <= 59;
}

std::time_t civilToSeconds(const CivilTime& t) {
  std::tm tm{};
  tm.tm_year = t.year - 1900;
  tm.tm_mon = t.month - 1;
  tm.tm_mday = t.day;
  tm.tm_hour = t.hour;
  tm.tm_min = t.minute;
  tm.tm_sec = t.second;
  return timegm(&tm);
}

CivilTime secondsToCivil(std::time_t s) {
  std::tm tm{};
  gmtime_r(&s, &tm);
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

std::string formatDate(const CivilTime& t) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", t.day, t.month, t.year);
  return buf;
}

std::string formatTime(const CivilTime& t) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d", t.hour, t.minute);
  return buf;
}

std::string formatDateDigits(const CivilTime& t) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d", t.year, t.month, t.day);
  return buf;
}

uint8_t toBcd(int v) {
  if (v < 0) v = 0;
  // For example, 2025 becomes 25, which is 0x25; negative values become 0.
  v %= 100;
  return static_cast<uint8_t>(((v / 10) << 4) | (v % 10));
}

int fromBcd(uint8_t b) {
  int hi = b >> 4, lo = b & 0x0F;
  // For example, 0x3A gives -1.
  if (hi > 9 || lo > 9) return -1;
  return hi * 10 + lo;
}

void putBcdDate(const CivilTime& t, uint8_t* out) {
  out[0] = toBcd(t.year / 100);
  out[1] = toBcd(t.year % 100);
  out[2] = toBcd(t.month);
  out[3] = toBcd(t.day);
}

void putBcdTime(const CivilTime& t, uint8_t* out) {
  out[0] = toBcd(t.hour);
  out[1] = toBcd(t.minute);
}

bool readBcdDate(const uint8_t* in, CivilTime& t) {
  int c = fromBcd(in[0]), y = fromBcd(in[1]), m = fromBcd(in[2]), d = fromBcd(in[3]);
  if (c < 0 || y < 0 || m < 0 || d < 0) return false;
  // The date is checked before t is touched, so on failure t keeps its previous value.
  CivilTime r{c * 100 + y, m, d, 0, 0, 0};
  if (!validCivil(r)) return false;
  t = r;
  return true;
}

CivilTime ModuleClock::now() const { return secondsToCivil(localNowAsUtc() + offset_); }

// Setting a time one hour ahead of the PC gives offset 3600.
void ModuleClock::set(const CivilTime& t) { offset_ = civilToSeconds(t) - localNowAsUtc(); }
