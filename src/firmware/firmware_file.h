#pragma once
// Firmware and boot-loader files as the boot loader takes them: an image
// followed by the CRC of the image (high byte first), sent whole in blocks of
// 512 bytes to the program flash. Plain functions over the file's bytes.
#include <QString>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "transfer/flash_block.h"

// The boot loader's image buffer; a larger image cannot be a real one.
inline constexpr size_t kMaxFlashImage = 50000;
inline constexpr size_t kMaxFlashFile = kMaxFlashImage + 2;

enum class FileFault {
  None,
  TooShort,          // fewer than the two CRC bytes
  TooLong,           // the image exceeds kMaxFlashImage
  BadCrc,            // the stored CRC is not that of the image
  NoIdentification,  // no identification marker at its place
};

enum class FirmwareForm { None, A, B };

struct FirmwareCheck {
  FileFault fault = FileFault::None;
  FirmwareForm form = FirmwareForm::None;
  std::string versionBytes{};  // form A: 4 bytes, form B: 2 bytes
  bool ok() const { return fault == FileFault::None; }
};

// CRC over the image, identification "KB5100" at 180 (form A) or at 181 (form B).
FirmwareCheck CheckFirmwareFile(const std::vector<uint8_t>& file);
// CRC over the image and "BOOT_F" at 180.
FileFault CheckBootLoaderFile(const std::vector<uint8_t>& file);

// The version as the question shows it: form A "c186<sep>c187_c189_c190",
// form B "c187<sep>c188"; empty for a file that did not pass the check.
QString VersionText(const FirmwareCheck& check, const QString& decimalSeparator);

// The boot loader's banner: its first 11 characters must be exactly this.
inline constexpr const char* kBootBanner = "BOOT KB5100";
bool BannerAccepted(const std::string& banner);
// A banner of the bare 11 characters (an old boot loader) asks for a new one first.
bool BannerAsksForBootLoader(const std::string& banner);

// Blocks of a file: the whole file, CRC included, then zeros to the block's
// end. A file whose length is a multiple of 512 ends with a block of zeros
// (the boot loader takes a short block as the end).
size_t FlashBlockCount(size_t fileSize);
FlashBlock FlashBlockAt(const std::vector<uint8_t>& file, size_t index);
// Every block of the file, in order.
std::vector<FlashBlock> FlashBlocksOf(const std::vector<uint8_t>& file);
