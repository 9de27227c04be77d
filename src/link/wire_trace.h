#pragma once
// An opt-in record of every byte on the serial line, for diagnosing a module
// that misbehaves. One line per direction change:
//   <steady-clock ms>.<µs/1000> TX|RX <bytes in hex>
// the time being when the first byte of the run passed. A service password
// shows as "<heslo: N bajtov>" (secret_mask.h). The file is readable by its
// owner only; it is appended to and rotated (to "<path>.1") when it would grow
// past rotateAt bytes.
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>

#include "link/secret_mask.h"

enum class WireWay { Tx, Rx };

// One trace line without its line end (pure, for tests).
std::string WireTraceLine(int64_t microseconds, WireWay way, const uint8_t* data, size_t n);

class WireTrace {
 public:
  static constexpr uint64_t kRotateBytes = 10ull * 1024 * 1024;
  // A run longer than this is written in several lines, so memory stays bounded
  // (a password counts as its length).
  static constexpr size_t kMaxRunBytes = 4096;

  explicit WireTrace(std::string path, uint64_t rotateAt = kRotateBytes);
  ~WireTrace();  // writes the pending run
  WireTrace(const WireTrace&) = delete;
  WireTrace& operator=(const WireTrace&) = delete;

  const std::string& path() const { return path_; }
  // False when the file could not be opened (the trace then records nothing).
  bool ok() const;

  // Bytes that passed the line; called by whichever thread exchanges data.
  void Record(WireWay way, const uint8_t* data, size_t n);
  // Writes the pending run and what a password cut short held back (the port
  // closing, the program ending).
  void Flush();

 private:
  // Takes what the masks let out into the pending run of way_.
  class RunSink : public SecretMask::Sink {
   public:
    explicit RunSink(WireTrace& trace) : trace_(trace) {}
    void Byte(uint8_t b) override;
    void Masked(size_t count) override;

   private:
    WireTrace& trace_;
  };

  void StartRunLocked();
  void EndPieceLocked();
  void WriteRunLocked();
  void WriteLineLocked(const std::string& line);

  const std::string path_;
  const uint64_t rotateAt_;
  mutable std::mutex mutex_;
  std::FILE* file_ = nullptr;
  uint64_t size_ = 0;
  bool pending_ = false;
  WireWay way_ = WireWay::Tx;
  int64_t startUs_ = 0;
  std::string text_;     // the run as it will stand in the line, after the direction
  size_t runBytes_ = 0;  // wire bytes the run covers
  SecretMask masks_[2];  // Tx, Rx
  RunSink sink_{*this};
};
