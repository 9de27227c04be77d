/*
 * Formats and writes the wire trace. Record feeds each byte through the SecretMask of its
 * direction, which hands plain bytes or a masked length to RunSink. The sink appends hex text to
 * text_ and stamps the run's time on its first piece. A direction change, a run reaching
 * kMaxRunBytes, or Flush writes the run as one line. WriteLineLocked rotates the file before a
 * line would push it past rotateAt_. mutex_ guards all state, and the Locked helpers expect it
 * held.
 */
#include "link/wire_trace.h"

#include "link/private_file.h"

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
  // The microseconds are split into milliseconds and a three-digit remainder; for example, 1234567
  // gives "1234.567 RX".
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
  const std::filesystem::path folder = std::filesystem::path(path_).parent_path();
  if (!folder.empty()) CreatePrivateFolders(folder.string());
  file_ = OpenPrivateFile(path_, PrivateOpen::Append);
  std::error_code ec;
  // The starting size is the file's current length, so rotation also counts what earlier sessions
  // appended. A failed size query counts as 0.
  if (file_) size_ = std::filesystem::file_size(path_, ec);
  if (ec) size_ = 0;
  text_.reserve(kMaxRunBytes * 3 + 64);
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
  // A pending run in the other direction is written first, which gives one line per direction
  // change.
  if (pending_ && way != way_) WriteRunLocked();
  way_ = way;
  SecretMask& mask = masks_[way == WireWay::Tx ? 0 : 1];
  for (size_t i = 0; i < n; ++i) mask.Feed(data[i], sink_);
}

void WireTrace::Flush() {
  std::lock_guard lock(mutex_);
  for (const WireWay way : {WireWay::Tx, WireWay::Rx}) {
    SecretMask& mask = masks_[way == WireWay::Tx ? 0 : 1];
    // The run's direction is switched only for a mask that still holds bytes, so a pending run of
    // the other way is not split when that mask lets nothing out.
    if (mask.Held() > 0) {
      if (pending_ && way_ != way) WriteRunLocked();
      way_ = way;
    }
    mask.Finish(sink_);
  }
  if (pending_) WriteRunLocked();
}

void WireTrace::RunSink::Byte(uint8_t b) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  trace_.StartRunLocked();
  trace_.text_ += ' ';
  trace_.text_ += kHex[b >> 4];
  trace_.text_ += kHex[b & 0x0F];
  ++trace_.runBytes_;
  trace_.EndPieceLocked();
}

void WireTrace::RunSink::Masked(size_t count) {
  trace_.StartRunLocked();
  trace_.text_ += SecretTraceToken(count);
  trace_.runBytes_ += count;
  trace_.EndPieceLocked();
}

void WireTrace::StartRunLocked() {
  if (pending_) return;
  pending_ = true;
  startUs_ = NowUs();
}

void WireTrace::EndPieceLocked() {
  if (runBytes_ >= kMaxRunBytes) WriteRunLocked();
}

void WireTrace::WriteRunLocked() {
  // With no bytes, WireTraceLine yields only the time and direction. text_ already starts each
  // piece with its separating space.
  std::string line = WireTraceLine(startUs_, way_, nullptr, 0);
  line += text_;
  line += '\n';
  pending_ = false;
  text_.clear();
  runBytes_ = 0;
  WriteLineLocked(line);
}

void WireTrace::WriteLineLocked(const std::string& line) {
  if (!file_) return;
  // The size_ > 0 check stops a single line larger than rotateAt_ from rotating an empty file on
  // every write. The old file becomes path_ + ".1", replacing any earlier one. If the reopen
  // fails, file_ stays null and later lines are dropped.
  if (size_ > 0 && size_ + line.size() > rotateAt_) {
    std::fclose(file_);
    std::error_code ec;
    std::filesystem::rename(path_, path_ + ".1", ec);
    file_ = OpenPrivateFile(path_, PrivateOpen::Truncate);
    size_ = 0;
    if (!file_) return;
  }
  // Each line reaches the file at once, so a crash or a hang leaves it whole.
  if (std::fwrite(line.data(), 1, line.size(), file_) == line.size()) size_ += line.size();
  std::fflush(file_);
}
