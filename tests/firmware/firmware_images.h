#pragma once
// Firmware and boot-loader files for the tests: an image with its marker and
// version, followed by its CRC (high byte first).
#include <cstdint>
#include <string>
#include <vector>

#include "link/block_protocol.h"

inline std::vector<uint8_t> WithCrc(std::vector<uint8_t> image) {
  const uint16_t crc = BlockCrcOf(image.data(), image.size());
  image.push_back(static_cast<uint8_t>(crc >> 8));
  image.push_back(static_cast<uint8_t>(crc));
  return image;
}

// A pattern that holds neither marker by chance.
inline std::vector<uint8_t> PatternImage(size_t n) {
  std::vector<uint8_t> d(n);
  for (size_t i = 0; i < n; ++i) d[i] = static_cast<uint8_t>(i * 7 + 1);
  return d;
}

// Form A: "KB5100" at 180, version at 186, 187, 189, 190.
inline std::vector<uint8_t> FormAFile(size_t fileSize, const std::string& version = "1203") {
  std::vector<uint8_t> d = PatternImage(fileSize - 2);
  const std::string marker = "KB5100";
  std::copy(marker.begin(), marker.end(), d.begin() + 180);
  d[186] = version[0];
  d[187] = version[1];
  d[189] = version[2];
  d[190] = version[3];
  return WithCrc(d);
}

// Form B: "KB5100" at 181, version at 187, 188.
inline std::vector<uint8_t> FormBFile(size_t fileSize, const std::string& version = "34") {
  std::vector<uint8_t> d = PatternImage(fileSize - 2);
  const std::string marker = "KB5100";
  std::copy(marker.begin(), marker.end(), d.begin() + 181);
  d[187] = version[0];
  d[188] = version[1];
  return WithCrc(d);
}

inline std::vector<uint8_t> BootLoaderFile(size_t fileSize) {
  std::vector<uint8_t> d = PatternImage(fileSize - 2);
  const std::string marker = "BOOT_F";
  std::copy(marker.begin(), marker.end(), d.begin() + 180);
  return WithCrc(d);
}
