#pragma once
// The modem status lines of a terminal device (TIOCMGET / TIOCMBIS).
#include <cstdint>
#include <optional>

// kModemCts | kModemDsr as they are now; nullopt when the device has no modem
// lines (a pseudo-terminal). Throws PortError on any other driver failure.
std::optional<uint32_t> ReadModemLines(int fd);

// Raises DTR and RTS where the device has them (the kernel drives RTS itself
// under RTS/CTS flow control); devices without modem lines are left alone.
void RaiseDtrRts(int fd);
