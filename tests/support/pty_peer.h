#pragma once
// A scripted peer on a pseudo-terminal: the tool opens Path() as its serial
// port; the peer records every byte the tool sends and answers through a
// handler called byte by byte on the peer's own thread.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "link/serial_line.h"

class PtyPeer {
 public:
  // Called on the peer's thread for each byte that arrives from the tool.
  using Handler = std::function<void(PtyPeer& peer, uint8_t byte)>;

  explicit PtyPeer(Handler handler = nullptr);
  ~PtyPeer();
  PtyPeer(const PtyPeer&) = delete;
  PtyPeer& operator=(const PtyPeer&) = delete;

  // The device path the tool opens (/dev/pts/N).
  const std::string& Path() const { return path_; }

  void SetHandler(Handler handler);
  // Sends bytes to the tool; callable from any thread, also from the handler.
  void Send(const std::vector<uint8_t>& bytes);
  void Send(std::string_view bytes);

  std::vector<uint8_t> Received() const;
  void ClearReceived();
  // Waits until at least count bytes have arrived in all; false at the deadline.
  bool WaitReceived(size_t count, std::chrono::milliseconds timeout) const;

  // The line as the tool has set it (read through the master side).
  LineState Line() const;
  int LineSpeed() const { return Line().baud; }

 private:
  void Run(std::stop_token stop);

  int master_ = -1;
  int slaveHold_ = -1;  // keeps the line up while the tool closes and reopens it
  int wake_ = -1;
  std::string path_;
  mutable std::mutex mutex_;
  mutable std::condition_variable arrived_;
  std::vector<uint8_t> received_;
  std::mutex handlerMutex_;
  Handler handler_;
  std::jthread thread_;
};
