/*
 * Loads one range of an image from a file, reading into a scratch buffer first so that a read
 * error leaves the image as it was. The file handle is closed by the unique_ptr's deleter on every
 * return.
 */
#include "transfer/range_file_load.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "model/memory_image.h"

namespace {
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
}  // namespace

bool LoadRangeFromFile(const std::string& path, MemoryImage& image, size_t first, size_t last) {
  if (first >= last || last > image.size()) return false;
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file) return false;
  // Read the whole (bounded) buffer first so a read error leaves the image untouched.
  std::vector<uint8_t> buffer(image.size());
  const size_t got = std::fread(buffer.data(), 1, buffer.size(), file.get());
  if (std::ferror(file.get())) return false;
  // For example, with first 16, last 64 and a 40-byte file, end is 40, so bytes 16 to 39 are
  // copied and 40 to 63 keep their values. A file no longer than first copies nothing and still
  // returns true.
  const size_t end = std::min(last, got);
  if (end > first) std::copy(buffer.begin() + first, buffer.begin() + end, image.data() + first);
  return true;
}
