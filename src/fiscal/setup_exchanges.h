#pragma once
// The command exchanges of the setup and change-log pages, run on the
// user-interface thread over the data module's port. Plain C++; port errors
// are caught here and reported through the results.
#include <cstdint>
#include <optional>
#include <string>

class TRFPort;

// ESC ! v: whatever arrived of the 6-byte reply (possibly fewer bytes);
// nullopt when the port failed.
std::optional<std::string> QueryFirmwareVersion(TRFPort& port);

// ESC @: the operating-memory serial; nullopt unless all 16 bytes arrived.
std::optional<uint32_t> QueryCardSerial(TRFPort& port);

// ESC ! I: "KR" + at least five digits; "KR00000" when the port failed or the
// reply was short.
std::string QueryFiscalSerialText(TRFPort& port);

// ESC g, then the log in pieces of 10 bytes until a shorter piece; nullopt
// when the command could not be sent.
std::optional<std::string> QueryChangeLog(TRFPort& port);
