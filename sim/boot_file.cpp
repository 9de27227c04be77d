/*
 * Builds a boot-loader image of 2050 bytes and writes it to a file. The image is pattern bytes
 * with the "BOOT_F" marker that onBootEnd looks for, followed by the 16-bit simCrc16 value.
 */
#include "boot_file.h"

#include <cerrno>
#include <cstring>
#include <fstream>

#include "sim_crc.h"
#include "module_layout.h"

std::vector<uint8_t> demoBootLoaderFile() {
  std::vector<uint8_t> image(2048);
  // Each byte is i * 13 + 5 cut to 8 bits; for example, index 20 gives 265, stored as 9.
  for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint8_t>(i * 13 + 5);
  const char marker[] = "BOOT_F";
  // sizeof marker - 1 leaves out the terminating NUL, so exactly six bytes are overwritten.
  std::memcpy(image.data() + flash::kBootMarker, marker, sizeof marker - 1);
  // The CRC is taken after the marker is in place, so it covers the marker. It is appended high
  // byte first, which brings the size to 2050.
  const uint16_t crc = simCrc16(image.data(), image.size());
  image.push_back(static_cast<uint8_t>(crc >> 8));
  image.push_back(static_cast<uint8_t>(crc));
  return image;
}

bool writeBootLoaderFile(const std::string& path, std::string& error) {
  const std::vector<uint8_t> bytes = demoBootLoaderFile();
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  // This check runs after close, so a write or flush that failed is reported too.
  if (!out) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}
