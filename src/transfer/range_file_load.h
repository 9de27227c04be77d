#pragma once
// The "Štandartné" load: one range of an image taken from an image file.
#include <cstddef>
#include <string>

class MemoryImage;

// Copies the file's bytes at [first, last) to the same positions of image.
// At most image.size() bytes of the file are read; positions beyond the end
// of a shorter file keep their value. False when the file cannot be opened
// or read, or the range does not lie inside the image (image unchanged).
bool LoadRangeFromFile(const std::string& path, MemoryImage& image, size_t first, size_t last);
