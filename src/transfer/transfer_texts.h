#pragma once
// The status-bar texts of the transfer workers.
#include <cstddef>
#include <string>

#include "transfer/transfer_direction.h"

// The status texts every layer above shows, each at one place.
inline constexpr const char* kReadOkText = "Stahování dokončené";
inline constexpr const char* kReadErrorText = "Chyba stahovania!";
inline constexpr const char* kWriteOkText = "Zápis v poriadku";
inline constexpr const char* kWriteErrorText = "! Chyba zápisu !";
// An encoding failure: nothing is sent.
inline constexpr const char* kBadCommandText = "Nesprávny príkaz !";

// Before block index (0-based) of count: "Stahování 1 z 2 pakety..." / "Zápis 1 z 2 pakety".
std::string TransferProgressText(TransferDirection direction, size_t index, size_t count);
std::string TransferFailureText(TransferDirection direction);  // "Chyba stahovania!" / "! Chyba zápisu !"
std::string TransferSuccessText(TransferDirection direction);  // "Stahování dokončené" / "Zápis v poriadku"
