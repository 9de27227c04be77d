#pragma once
#include <cstddef>
#include <cstdint>

constexpr uint8_t kAck = 0x06;
constexpr uint8_t kNak = 0x15;
constexpr uint8_t kEtx = 0x03;
constexpr size_t kBlock = 512;

// Configuration EEPROM 'E': the addresses the module itself reads or keeps.
namespace eeprom {
constexpr size_t kSize = 0x8000;
constexpr size_t kResetCount = 0x0000;
constexpr size_t kSerial = 0x01A0;
constexpr size_t kPredDkp = 0x01F0;
constexpr size_t kRoundingLevel = 0x0407;
constexpr size_t kShowVat = 0x0409;
constexpr size_t kCurrencyLabels = 0x1970;  // 16 x 5
constexpr size_t kPayNames = 0x19C0;        // 16 x 32
constexpr size_t kTotalText = 0x1BF0;
constexpr size_t kFooter = 0x21F0;          // 1024, ETX
constexpr size_t kUnderlineChar = 0x25F0;
constexpr size_t kUnderlineLength = 0x25F3;
constexpr size_t kHeader = 0x2603;          // 1024, ETX
constexpr size_t kLogoSwitch = 0x3403;
constexpr size_t kLogoLength = 0x3404;
constexpr size_t kLogoData = 0x3406;
}  // namespace eeprom

// Fiscal memory 'P'.
namespace prom {
constexpr size_t kSize = 10240;
constexpr uint8_t kMarkerValid = 0xAA;
constexpr uint8_t kMarkerInvalid = 0x1A;
constexpr size_t kDic = 4;
constexpr size_t kIco = 20;
constexpr size_t kIcDph = 36;
constexpr size_t kDkp = 52;
constexpr size_t kActivationDate = 84;
constexpr size_t kActivation = 91;
constexpr size_t kHeader = 512;
constexpr size_t kLogotype = 2048;
constexpr size_t kVatRates = 3072;
constexpr size_t kVatRecord = 6;
constexpr size_t kVatLog = 3252;
constexpr size_t kVatLogEntry = 210;
constexpr size_t kSlots = 30;
// Inside a VAT-change entry: marker, BCD date (1..4), BCD time (5..6), new rates (7..11),
// previous rates (12..16).
constexpr size_t kEntryDate = 1;
constexpr size_t kEntryTime = 5;
constexpr size_t kEntryRates = 7;
constexpr size_t kEntryPrevious = 12;
}  // namespace prom

namespace flash {
constexpr size_t kSize = 0x10000;
constexpr size_t kMarkerA = 180;  // "KB5100", version at 186, 187, 189, 190
constexpr size_t kMarkerB = 181;  // "KB5100", version at 187, 188
constexpr size_t kBootMarker = 180;  // "BOOT_F" in a boot-loader image
}  // namespace flash
