#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The tool's end of the simulator's pty, without the real port layer: raw 8N1 at a chosen
// speed, reads bounded by a deadline.
class RawClient {
 public:
  explicit RawClient(const std::string& path, int baud = 9600);
  ~RawClient();
  RawClient(const RawClient&) = delete;
  RawClient& operator=(const RawClient&) = delete;

  void setBaud(int baud);  // any speed, standard or not
  void write(const std::vector<uint8_t>& bytes);
  void write(const std::string& bytes);
  // Reads until n bytes arrived or the deadline passed.
  std::vector<uint8_t> read(size_t n, std::chrono::milliseconds deadline = std::chrono::milliseconds(1000));
  // Reads whatever arrives until the line has been quiet for `quiet` (or the deadline passed).
  std::vector<uint8_t> readQuiet(std::chrono::milliseconds quiet, std::chrono::milliseconds deadline);
  std::vector<uint8_t> exchange(const std::string& command, size_t n,
                                std::chrono::milliseconds deadline = std::chrono::milliseconds(1000));
  void purge();

 private:
  int fd_ = -1;
};

std::vector<uint8_t> bytesOf(const std::string& s);
std::string textOf(const std::vector<uint8_t>& b);
