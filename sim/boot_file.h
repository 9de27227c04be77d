#pragma once
// A boot-loader file that the simulated boot loader takes, so that the FLASH
// page's boot-loader replacement can be tried without the maker's file.
#include <cstdint>
#include <string>
#include <vector>

// A pattern image of 2048 bytes with "BOOT_F" at 180, followed by its CRC
// (high byte first).
std::vector<uint8_t> demoBootLoaderFile();

// Writes it to path; false and why when the file cannot be written.
bool writeBootLoaderFile(const std::string& path, std::string& error);
