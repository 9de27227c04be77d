#include "link/wire_trace.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace {

int64_t NowUs() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

std::string WireTraceLine(int64_t microseconds, WireWay way, const uint8_t* data, size_t n) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  char head[48];
  std::snprintf(head, sizeof head, "%lld.%03d %s", static_cast<long long>(microseconds / 1000),
                static_cast<int>(microseconds % 1000), way == WireWay::Tx ? "TX" : "RX");
  std::string line(head);
  line.reserve(line.size() + n * 3);
  for (size_t i = 0; i < n; ++i) {
    line += ' ';
    line += kHex[data[i] >> 4];
    line += kHex[data[i] & 0x0F];
  }
  return line;
}

WireTrace::WireTrace(std::string path, uint64_t rotateAt) : path_(std::move(path)), rotateAt_(rotateAt) {
  std::error_code ec;
  const std::filesystem::path folder = std::filesystem::path(path_).parent_path();
  if (!folder.empty()) std::filesystem::create_directories(folder, ec);
  file_ = std::fopen(path_.c_str(), "ae");
  if (file_) size_ = std::filesystem::file_size(path_, ec);
  if (ec) size_ = 0;
  bytes_.reserve(kMaxRunBytes);
}

WireTrace::~WireTrace() {
  Flush();
  if (file_) std::fclose(file_);
}

bool WireTrace::ok() const {
  std::lock_guard lock(mutex_);
  return file_ != nullptr;
}

void WireTrace::Record(WireWay way, const uint8_t* data, size_t n) {
  if (n == 0) return;
  std::lock_guard lock(mutex_);
  if (!file_) return;
  if (pending_ && way != way_) WriteRunLocked();
  while (n > 0) {
    if (!pending_) {
      pending_ = true;
      way_ = way;
      startUs_ = NowUs();
    }
    const size_t take = std::min(n, kMaxRunBytes - bytes_.size());
    bytes_.append(reinterpret_cast<const char*>(data), take);
    data += take;
    n -= take;
    if (bytes_.size() == kMaxRunBytes) WriteRunLocked();
  }
}

void WireTrace::Flush() {
  std::lock_guard lock(mutex_);
  if (pending_) WriteRunLocked();
}

void WireTrace::WriteRunLocked() {
  const std::string line = WireTraceLine(startUs_, way_, reinterpret_cast<const uint8_t*>(bytes_.data()),
                                         bytes_.size()) + '\n';
  pending_ = false;
  bytes_.clear();
  WriteLineLocked(line);
}

void WireTrace::WriteLineLocked(const std::string& line) {
  if (!file_) return;
  if (size_ > 0 && size_ + line.size() > rotateAt_) {
    std::fclose(file_);
    std::error_code ec;
    std::filesystem::rename(path_, path_ + ".1", ec);
    file_ = std::fopen(path_.c_str(), "we");
    size_ = 0;
    if (!file_) return;
  }
  // Each line reaches the file at once, so a crash or a hang leaves it whole.
  if (std::fwrite(line.data(), 1, line.size(), file_) == line.size()) size_ += line.size();
  std::fflush(file_);
}
