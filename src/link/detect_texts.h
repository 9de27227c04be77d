#pragma once
// Texts the search's user-interface steps show.
#include <cstdint>
#include <string>
#include <vector>

// "SN:" and the card serial in decimal without leading zeros (label CID).
std::string CardSerialText(uint32_t serial);

// The port name for the status-bar panels: whole, without "/dev/".
std::string PanelPortName(const std::string& port);

// Panel 2 while a port is probed: "Vyhľadávám FM na " + panel name + "...".
std::string ProbingText(const std::string& port);
// The same for several ports probed at once: their panel names joined by ", ".
std::string ProbingText(const std::vector<std::string>& ports);

// Bytes 10..13 of the 16-byte answer to ESC '@', big-endian.
uint32_t CardSerialFromReply(const uint8_t* reply16);
