/*
 * Checks firmware and boot-loader files and splits them into flash blocks. checkFrame verifies the
 * length and the trailing big-endian CRC, and the marker checks then identify the file.
 * CheckFirmwareFile records the version bytes, which VersionText formats. The block functions cut
 * the whole file, CRC included, into fixed-size blocks addressed by their offset. The banner
 * checks compare the boot loader's greeting with kBootBanner.
 */
#include "firmware/firmware_file.h"

#include <algorithm>
#include <cstring>

#include "link/block_protocol.h"

namespace {
// Offsets of the identification markers in the file: form A, form B and the boot loader.
constexpr size_t kMarkerA = 180;
constexpr size_t kMarkerB = 181;
constexpr size_t kBootMarker = 180;

// Where the file's own CRC stands the image ends; the marker must lie within it.
bool markerAt(const std::vector<uint8_t>& file, size_t imageSize, size_t at, const char* marker) {
  const size_t n = std::strlen(marker);
  // Written as a subtraction so that at + n cannot overflow; a marker must end at or before the
  // CRC.
  if (at > imageSize || n > imageSize - at) return false;
  return std::memcmp(file.data() + at, marker, n) == 0;
}

FileFault checkFrame(const std::vector<uint8_t>& file) {
  if (file.size() < 2) return FileFault::TooShort;
  // Everything except the two trailing CRC bytes is the image.
  const size_t image = file.size() - 2;
  if (image > kMaxFlashImage) return FileFault::TooLong;
  // The stored CRC is big-endian: bytes 0x12 0x34 give 0x1234.
  const uint16_t stored = static_cast<uint16_t>((file[image] << 8) | file[image + 1]);
  if (BlockCrcOf(file.data(), image) != stored) return FileFault::BadCrc;
  return FileFault::None;
}
}  // namespace

FirmwareCheck CheckFirmwareFile(const std::vector<uint8_t>& file) {
  FirmwareCheck c;
  c.fault = checkFrame(file);
  if (!c.ok()) return c;
  const size_t image = file.size() - 2;
  auto bytes = [&](std::initializer_list<size_t> at) {
    std::string s;
    for (size_t a : at) s.push_back(static_cast<char>(file[a]));
    return s;
  };
  // The version bytes follow the marker, so a marker inside the image has them too,
  // except for form A's last ones, which must also lie within the image.
  if (markerAt(file, image, kMarkerA, "KB5100") && image > 190) {
    c.form = FirmwareForm::A;
    c.versionBytes = bytes({186, 187, 189, 190});
  } else if (markerAt(file, image, kMarkerB, "KB5100") && image > 188) {
    c.form = FirmwareForm::B;
    c.versionBytes = bytes({187, 188});
  } else {
    c.fault = FileFault::NoIdentification;
  }
  return c;
}

FileFault CheckBootLoaderFile(const std::vector<uint8_t>& file) {
  const FileFault f = checkFrame(file);
  if (f != FileFault::None) return f;
  // Boot-loader files carry no version; only the frame and the marker are checked.
  if (!markerAt(file, file.size() - 2, kBootMarker, "BOOT_F")) return FileFault::NoIdentification;
  return FileFault::None;
}

QString VersionText(const FirmwareCheck& check, const QString& decimalSeparator) {
  if (!check.ok()) return {};
  const std::string& v = check.versionBytes;
  auto ch = [&](size_t i) { return QString(QChar::fromLatin1(v[i])); };
  if (check.form == FirmwareForm::A && v.size() == 4)
    return ch(0) + decimalSeparator + ch(1) + u'_' + ch(2) + u'_' + ch(3);
  if (check.form == FirmwareForm::B && v.size() == 2) return ch(0) + decimalSeparator + ch(1);
  return {};
}

bool BannerAccepted(const std::string& banner) {
  // Only the first 11 characters must match; anything after them is accepted.
  return banner.size() >= 11 && banner.compare(0, 11, kBootBanner) == 0;
}

// Exact equality: the bare 11-character banner with nothing after it.
bool BannerAsksForBootLoader(const std::string& banner) { return banner == kBootBanner; }

// Always one more than the number of whole blocks: 1000 bytes give 2 blocks and 1024 give 3, the
// last one holding no file bytes.
size_t FlashBlockCount(size_t fileSize) { return fileSize / kFlashBlockSize + 1; }

FlashBlock FlashBlockAt(const std::vector<uint8_t>& file, size_t index) {
  FlashBlock b;
  const size_t first = index * kFlashBlockSize;
  b.address = static_cast<uint32_t>(first);
  // A block that starts at or past the file's end copies nothing, and fileBytes keeps its default.
  if (first < file.size()) {
    // The last partial block copies only the remaining bytes: with 1000 bytes, block 1 copies 488.
    b.fileBytes = std::min(kFlashBlockSize, file.size() - first);
    std::copy_n(file.begin() + static_cast<std::ptrdiff_t>(first), b.fileBytes, b.data.begin());
  }
  return b;
}

std::vector<FlashBlock> FlashBlocksOf(const std::vector<uint8_t>& file) {
  std::vector<FlashBlock> blocks;
  const size_t count = FlashBlockCount(file.size());
  blocks.reserve(count);
  for (size_t i = 0; i < count; ++i) blocks.push_back(FlashBlockAt(file, i));
  return blocks;
}
