#pragma once
// The configuration image file: exactly kEepromImageSize raw bytes, byte i = address i, no header.
// The same layout serves as the defaults file of the "Štandartné" buttons.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "model/memory_image.h"

enum class ImageFileStatus {
  Ok,
  CannotOpen,  // missing, unreadable, a directory...
  ReadError,   // opened, but reading failed part way
  ShortFile,   // fewer bytes than the image holds; bytesRead says how many
  LongFile,    // more bytes than the image holds: no image; bytesRead is the file's size
  WriteError,  // could not create, write or close the file
};

struct ImageFileResult {
  ImageFileStatus status = ImageFileStatus::Ok;
  size_t bytesRead = 0;
  bool ok() const { return status == ImageFileStatus::Ok; }
};

// Reads at most maxBytes from the start of the file. status is Ok when the file could be read
// (however short); the bytes are returned through `out`, never more than maxBytes.
ImageFileResult ReadFileBytes(const std::string& path, size_t maxBytes, std::vector<uint8_t>& out);

// Replaces the whole image with the file's bytes. Only a file of exactly image.size() bytes is an
// image: a file that cannot be read, is shorter (ShortFile with the count read) or longer
// (LongFile with its size) leaves the image untouched.
ImageFileResult LoadImageFile(const std::string& path, MemoryImage& image);

// Writes the whole image; WriteError when the file cannot be created or fully written.
ImageFileResult SaveImageFile(const std::string& path, const MemoryImage& image);

// "Štandartné": image byte i <- file byte i for every i in [first, last) that the file holds.
// Positions at or beyond the end of a short file keep their value. False (nothing copied) when
// the range is reversed or runs past the image.
bool CopyRangeFromFileBytes(MemoryImage& image, std::span<const uint8_t> fileBytes, size_t first,
                            size_t last);
