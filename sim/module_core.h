#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "change_log.h"
#include "journal.h"
#include "module_clock.h"
#include "sim_faults.h"
#include "sim_memory.h"
#include "sim_options.h"

struct CurrencySettings {
  int active = 1;         // list position 1..6 (EUR, SKK, CZK, USD, PLN, HUF)
  int dual = 2;
  uint32_t rate = 301260;  // in ten-thousandths
};

using VatRates = std::array<uint8_t, 5>;

// Everything the module knows and keeps; the command handlers work on it.
// Not thread-safe by itself: the simulator guards it with one mutex.
class ModuleCore {
 public:
  ModuleCore(const SimOptions& options, SimFaults& faults);

  SimMemory eeprom;
  SimMemory prom;
  SimMemory journalMemory;
  SimMemory flash;
  SimFaults& faults;
  ModuleClock clock;
  ChangeLog changeLog;
  CurrencySettings currency;
  std::array<std::string, 6> rounding{"0.0000", "0.0000", "0.0000", "0.0000", "0.0000", "0.0000"};

  std::string identity = "KB5100-12";  // 9 bytes
  std::string firmwareVersion = "1203";
  uint32_t cardSerial = 123456;
  uint32_t promSerial = 123;
  bool bootLoader = false;
  std::string bootBanner;
  std::string masterResetPassword;
  uint8_t freeCell = 0;
  bool serviceUnlocked = false;
  int bootLoaderUpdates = 0;
  size_t flashWrittenEnd = 0;  // flash written since the last ESC E

  SimMemory* memory(char selector);
  Journal journal() { return Journal(journalMemory); }

  // Fiscal-memory bookkeeping.
  uint8_t supersededMarker() const { return static_cast<uint8_t>(freeCell ^ 0xFF); }
  std::optional<VatRates> currentVat() const;
  // New rates: the record in force is superseded, a record and a change entry are appended.
  // False when a slot array is full (nothing changed).
  bool changeVat(const VatRates& rates, const CivilTime& when);
  bool activated() const;

  // Journals a document (when there is room) and returns its printed text.
  std::string issueDocument(char kind, const CivilTime& when, int32_t totalCents,
                            const std::function<std::string(const JournalDoc&)>& render, bool* journaled = nullptr);
};
