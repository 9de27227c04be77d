#pragma once
// The bytes activation puts into block 0 of the fiscal memory, and the
// password that guards it. Plain C++.
#include <array>
#include <cstdint>
#include <string>

#include "transfer/setup_commands.h"

class MemoryImage;

inline constexpr const char* kActivationPassword = "PW5719RT";
inline constexpr const char* kActivationWrongPasswordText = "Nesprávne zadané heslo !";
// One sentence a line: run together they read as one garbled sentence.
inline constexpr const char* kActivationWarningText =
    "! ! ! Pozor ! ! !\nPo aktivácii nebude možné prepísať DKP!\nSkutečne chcete proviesť túto aktiváciu?";
inline constexpr const char* kActivationClockQuestion =
    "Dátum a čas aktivácie bude nastavený podľa času vášho počítača!\nJe váš čas v poriadku ?";

// Exactly the activation password: same letters, same case.
bool IsActivationPassword(const std::string& typed);

// Year (century, then year within it), month, day, hour, minute as packed
// BCD: 3 April 2026 09:05 gives 20 26 04 03 09 05. Each value is taken
// modulo 100 so that every byte stays two decimal digits.
std::array<uint8_t, 6> ActivationStamp(const LocalMinute& when);

// Fills block 0 of the image for the activation: the date record (marker and
// stamp) only while it is free, so an earlier date stays; the activation byte
// 0x41. The activation record's marker is the verified write's to set.
void FillActivation(MemoryImage& prom, uint8_t freeCellValue, const LocalMinute& when);
