#pragma once
// Decoding of the setup page's replies and image fields, and encoding of its
// writable fields back into the configuration image. Plain C++.
//
// Texts are single-byte strings exactly as the module stores them; the page
// turns them into screen text.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

class MemoryImage;

// ---- replies -------------------------------------------------------------

// ESC ! v: bytes 2 ... 5 of the reply joined by dots. A short reply shows the
// characters that arrived; the missing ones stay empty ("1.2.." for 4 bytes).
std::string FlashVersionText(const std::string& reply);

// ESC @: the operating-memory serial (CardSerialFromReply of the link
// layer); nullopt unless all 16 bytes arrived. Shown with CardSerialText.
std::optional<uint32_t> CardSerialIfComplete(const uint8_t* reply, size_t n);

// ESC ! I (the four bytes after the two discarded ones): "KR" and at least
// five digits. Fewer than four bytes give "KR00000".
std::string FiscalSerialText(const uint8_t* four, size_t n);
inline const std::string kFiscalSerialUnknown = "KR00000";
// The whole ESC ! I reply: the two leading bytes are skipped; a reply without
// them gives "KR00000".
std::string FiscalSerialReplyText(const std::string& reply);

// ---- identification group --------------------------------------------------

// The activation label "aktivMemLbl".
inline constexpr const char* kActivatedText = "Pamäť je aktivovaná !";
inline constexpr const char* kNotActivatedText = "Pamäť nie je aktivovaná!";

// The activation state and date come from prom::ReadActivationState and
// prom::ReadActivationDateTime (model/prom_layout.h).

struct IdentificationTexts {
  std::string manufacturer;  // EEPROM 416, "Výrobné číslo:"
  std::string predDkp;       // EEPROM 496, "Text tlačený pred DKP:"
  std::string dkp;           // p_dkp text, empty unless its marker is valid
  std::string dic, ico, icdph;
};
// Forces the records' terminators to 0 in the images (EEPROM 447 and 511,
// fiscal memory 19, 35, 51, 83 of the valid records) before reading the texts,
// as the module leaves them undefined.
IdentificationTexts ReadIdentification(MemoryImage& eeprom, MemoryImage& prom);

// "Text tlačený pred DKP:" back into EEPROM 496: at most 15 bytes and a 0.
void WritePredDkp(MemoryImage& eeprom, const std::string& text);
constexpr size_t kPredDkpMaxLength = 15;
constexpr size_t kManufacturerMaxLength = 31;
constexpr size_t kDkpMaxLength = 30;

// ---- module setup group ----------------------------------------------------

// List positions of "Komunikačná rýchlosť" ("9 600", "57 600", "115 200") and
// "Nastavenie riadenia" ("RTS/CTS", "DTR/DSR") and their stored codes.
std::optional<int> BaudIndexFromByte(uint8_t code);       // 1 -> 0, 0 -> 1, 2 -> 2
std::optional<uint8_t> BaudByteFromIndex(int index);      // inverse; -1 -> nullopt
std::optional<int> HandshakeIndexFromByte(uint8_t code);  // 0 -> 0, 1 -> 1
std::optional<uint8_t> HandshakeByteFromIndex(int index);

// What the module setup group shows; nullopt = leave the control as it was.
struct ModuleSetup {
  std::optional<bool> testMode;         // 928 "TEST mód ON/OFF"
  std::optional<bool> powerFailTest;    // 930 "Test výpadku napätia"
  std::optional<bool> extendedClosing;  // 933 "Rozšírená sekvencia uzávierok"
  std::optional<int> baudIndex;         // 931
  std::optional<int> handshakeIndex;    // 936
  uint8_t id = 0;                       // 935 "ID KR 5100:"
};
ModuleSetup ReadModuleSetup(const MemoryImage& eeprom);

// What the user chose; a list with no selection (-1) leaves its byte alone.
struct ModuleSetupChoice {
  bool testMode = false;
  bool powerFailTest = false;
  bool extendedClosing = false;
  int baudIndex = -1;
  int handshakeIndex = -1;
  int id = 0;  // its low byte is stored
};
void WriteModuleSetup(MemoryImage& eeprom, const ModuleSetupChoice& choice);
