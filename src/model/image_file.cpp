/*
 * Reads and writes image files with C stdio. ReadFileBytes is the shared reader: LoadImageFile
 * calls it with a limit one byte larger than the image, to classify a file as short, exact or long
 * before touching the image. CopyRangeFromFileBytes works on bytes that have already been read,
 * and SaveImageFile writes the whole image in one call.
 */
#include "model/image_file.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>

#include <sys/stat.h>

namespace {

struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

}  // namespace

ImageFileResult ReadFileBytes(const std::string& path, size_t maxBytes, std::vector<uint8_t>& out) {
  out.clear();
  // The unique_ptr with FileCloser closes the file on every return path.
  FilePtr file(std::fopen(path.c_str(), "rb"));
  if (!file) return {ImageFileStatus::CannotOpen, 0};
  // fopen succeeds on a directory; reading it would then fail with EISDIR.
  struct stat st {};
  if (fstat(fileno(file.get()), &st) != 0 || S_ISDIR(st.st_mode)) {
    return {ImageFileStatus::CannotOpen, 0};
  }
  out.resize(maxBytes);
  size_t got = 0;
  // fread may return fewer bytes than asked, so it is called until the limit is reached or it
  // returns 0. ferror then tells a read error from the end of the file.
  while (got < maxBytes) {
    const size_t n = std::fread(out.data() + got, 1, maxBytes - got, file.get());
    if (n == 0) break;
    got += n;
  }
  const bool failed = std::ferror(file.get()) != 0;
  out.resize(got);
  if (failed) return {ImageFileStatus::ReadError, got};
  return {ImageFileStatus::Ok, got};
}

ImageFileResult LoadImageFile(const std::string& path, MemoryImage& image) {
  std::vector<uint8_t> bytes;
  // One byte more than an image tells a longer file from an image.
  ImageFileResult result = ReadFileBytes(path, image.size() + 1, bytes);
  if (!result.ok()) return result;
  if (bytes.size() < image.size()) return {ImageFileStatus::ShortFile, bytes.size()};
  if (bytes.size() > image.size()) {
    std::error_code ec;
    // The read stopped at image.size() + 1 bytes, so the true size comes from the file system; if
    // that lookup fails, the count read is reported instead.
    const auto size = std::filesystem::file_size(path, ec);
    return {ImageFileStatus::LongFile, ec ? bytes.size() : static_cast<size_t>(size)};
  }
  std::copy(bytes.begin(), bytes.end(), image.data());
  return {ImageFileStatus::Ok, bytes.size()};
}

ImageFileResult SaveImageFile(const std::string& path, const MemoryImage& image) {
  // This uses a raw FILE rather than FilePtr, so that the result of fclose can be checked.
  FILE* raw = std::fopen(path.c_str(), "wb");
  if (!raw) return {ImageFileStatus::WriteError, 0};
  const size_t written = std::fwrite(image.data(), 1, image.size(), raw);
  // A full disk may only show when the buffer is flushed at close.
  const bool closed = std::fclose(raw) == 0;
  if (written != image.size() || !closed) return {ImageFileStatus::WriteError, 0};
  return {ImageFileStatus::Ok, 0};
}

bool CopyRangeFromFileBytes(MemoryImage& image, std::span<const uint8_t> fileBytes, size_t first,
                            size_t last) {
  if (first > last || last > image.size()) return false;
  // For example, the range [0x100, 0x200) with a 0x180-byte file copies 0x100 to 0x17F and leaves
  // the rest unchanged.
  if (first >= fileBytes.size()) return true;  // the file ends before the range
  const size_t end = std::min(last, fileBytes.size());
  std::copy(fileBytes.begin() + static_cast<std::ptrdiff_t>(first),
            fileBytes.begin() + static_cast<std::ptrdiff_t>(end), image.data() + first);
  return true;
}
