#pragma once
// What a field showed after the last read, and the bytes of the record it
// was read from. Saving a field the user did not edit writes these bytes
// back, so what the module holds returns exactly, whatever its text would
// encode to now (a missing final CR LF, a lone LF, a record of only CR LF).
#include <QString>
#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

class ShownRecord {
 public:
  void remember(const QString& shown, std::span<const uint8_t> record) {
    shown_ = shown;
    bytes_.assign(record.begin(), record.end());
    valid_ = true;
  }
  void forget() { valid_ = false; }
  // True when the field still shows what the last read put there.
  bool unedited(const QString& now) const { return valid_ && now == shown_; }
  // Puts the remembered bytes back; false when there are none for a record of this width.
  bool restore(std::span<uint8_t> record) const {
    if (!valid_ || record.size() != bytes_.size()) return false;
    std::copy(bytes_.begin(), bytes_.end(), record.begin());
    return true;
  }

 private:
  bool valid_ = false;
  QString shown_;
  std::vector<uint8_t> bytes_;
};
