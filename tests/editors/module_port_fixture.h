#pragma once
// A serial line to a scripted module for the command pages: everything the
// page writes arrives at a pseudo-terminal peer, which answers a request with
// the bytes set for it. Short time-outs keep the missing-reply cases quick.
#include <map>
#include <mutex>
#include <string>

#include "link/trf_port.h"
#include "support/pty_peer.h"

class ScriptedModulePort {
 public:
  ScriptedModulePort() {
    peer.SetHandler([this](PtyPeer& p, uint8_t byte) {
      std::string answer;
      {
        std::lock_guard lock(m_);
        pending_.push_back(static_cast<char>(byte));
        if (pending_.size() > 64) pending_.erase(0, pending_.size() - 64);
        for (const auto& [request, reply] : replies_) {
          if (pending_.size() >= request.size() &&
              pending_.compare(pending_.size() - request.size(), request.size(), request) == 0) {
            answer = reply;
            pending_.clear();
            break;
          }
        }
      }
      if (!answer.empty()) p.Send(answer);
    });
    PortTimeouts t;
    t.ReadInterval = 50;
    t.ReadTotalConstant = 250;
    t.ReadTotalMultiplier = 2;
    t.WriteTotalMultiplier = 10;
    t.WriteTotalConstant = 500;
    port.SetTimeouts(t);
    port.SetPort(peer.Path());
    port.Open();
  }

  // The peer's thread uses the replies below until its handler is gone, and
  // members die in reverse order: drop the handler (it waits for a running
  // call) before the replies go.
  ~ScriptedModulePort() {
    port.Close();
    peer.SetHandler({});
  }

  // The raw bytes sent back when the page has written request.
  void reply(const std::string& request, const std::string& bytes) {
    std::lock_guard lock(m_);
    replies_[request] = bytes;
  }
  // Two length bytes, then the text.
  static std::string framed(const std::string& text) {
    return std::string{static_cast<char>(text.size() >> 8), static_cast<char>(text.size() & 0xFF)} +
           text;
  }
  std::string received() const {
    const auto bytes = peer.Received();
    return std::string(bytes.begin(), bytes.end());
  }
  // Waits until the peer has received text (the write is synchronous, but
  // the bytes cross the pseudo-terminal on the peer's thread).
  bool receivedText(const std::string& text) const {
    for (size_t n = text.size(); peer.WaitReceived(n, std::chrono::milliseconds(2000)); ++n)
      if (received().find(text) != std::string::npos) return true;
    return false;
  }

  PtyPeer peer;
  TRFPort port;

 private:
  std::mutex m_;
  std::string pending_;
  std::map<std::string, std::string> replies_;
};
