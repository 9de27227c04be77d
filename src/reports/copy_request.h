#pragma once
// The copy requests of "Uzávierky": the module prints a copy of one document,
// of every document of a day, of a daily closing, or an interval report, and
// answers with one status byte. Plain C++; the page only moves its control
// values in here.
#include <optional>
#include <string>
#include <string_view>

enum class CopyKind { Doklad, Denna, IntervalDetail, IntervalSummary };  // RG_kopie
enum class IntervalMode { ByDate, ByNumber };                            // RG_datum_cislo

struct CopyRequestFields {
  CopyKind kind = CopyKind::Doklad;
  IntervalMode mode = IntervalMode::ByDate;
  int year = 2000, month = 1, day = 1;  // CalendarClose
  std::string doklad = "1";             // Edit_kdokladu
  std::string bldu = "0";               // Edit_kbldu
  std::string kdu = "1";                // Edit_kdu
  // MaskEdit_od / MaskEdit_do as the user sees them ("05.03.2010" or "0001");
  // only their digits count, the mask's dots and blanks do not.
  std::string od, dox;
};

// Either the bytes to send or the field text that stopped them.
struct CopyRequest {
  std::string bytes;
  std::string invalid;  // set when nothing may be sent
  enum class Problem { None, NotANumber, NotADate, NotText } problem = Problem::None;
  bool ok() const { return problem == Problem::None; }
};

CopyRequest BuildCopyRequest(const CopyRequestFields& fields);

// The calendar date as yyyymmdd.
std::string CalendarDigits(int year, int month, int day);
// The calendar date as the date mask's ddmmyyyy.
std::string MaskDateDigits(int year, int month, int day);
// A whole number as a person types it: leading blanks, a sign, up to nine
// digits. nullopt for anything else.
std::optional<long> ParseWholeNumber(std::string_view text);
// An interval bound as sent: date mode ddmmyyyy -> yyyymmdd (all eight digits
// required); number mode the number without leading zeros.
std::optional<std::string> IntervalBound(IntervalMode mode, std::string_view fieldText);

// The wait box's answer: ACK means the module prints the copy.
inline constexpr char kCopyAck = 0x06;
inline constexpr int kCopyAnswerWaitMs = 60000;
inline constexpr const char* kCopyMissingText = "Doklad neexistuje";
// The module took the request: said in the status bar (and so in its history).
inline constexpr const char* kCopyPrintingText = "Kópia sa tlačí";
