/*
 * Opens a pseudo-terminal and holds its slave side open in raw mode. A reader thread on the master
 * appends each arriving chunk to a shared buffer, wakes any waiters, then hands the bytes one by
 * one to the handler. Send writes to the master from any thread. The destructor wakes the reader
 * through an eventfd, joins it, then closes the three descriptors.
 */
#include "support/pty_peer.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>

PtyPeer::PtyPeer(Handler handler) : handler_(std::move(handler)) {
  master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0)
    throw std::runtime_error("cannot open a pseudo-terminal");
  char name[128];
  if (ptsname_r(master_, name, sizeof name) != 0) throw std::runtime_error("no slave name");
  path_ = name;
  slaveHold_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (slaveHold_ < 0) throw std::runtime_error("cannot open " + path_);
  termios raw{};
  tcgetattr(slaveHold_, &raw);
  // Raw mode is set through the held slave descriptor before the reader thread starts.
  cfmakeraw(&raw);  // no echo before the tool sets the line itself
  tcsetattr(slaveHold_, TCSANOW, &raw);
  wake_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  thread_ = std::jthread([this](std::stop_token stop) { Run(stop); });
}

PtyPeer::~PtyPeer() {
  thread_.request_stop();
  const uint64_t one = 1;
  // This write makes the blocking poll in Run return even when the tool sends nothing; without it
  // join would wait for the next byte from the line.
  [[maybe_unused]] ssize_t r = ::write(wake_, &one, sizeof one);
  thread_.join();
  ::close(wake_);
  ::close(slaveHold_);
  ::close(master_);
}

void PtyPeer::SetHandler(Handler handler) {
  std::lock_guard lock(handlerMutex_);
  handler_ = std::move(handler);
}

void PtyPeer::Send(const std::vector<uint8_t>& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t r = ::write(master_, bytes.data() + done, bytes.size() - done);
    if (r < 0 && errno == EINTR) continue;
    // A failed or zero-length write other than EINTR ends the send, and any remaining bytes are
    // not written.
    if (r <= 0) return;
    done += static_cast<size_t>(r);
  }
}

void PtyPeer::Send(std::string_view bytes) { Send(std::vector<uint8_t>(bytes.begin(), bytes.end())); }

std::vector<uint8_t> PtyPeer::Received() const {
  std::lock_guard lock(mutex_);
  return received_;
}

void PtyPeer::ClearReceived() {
  std::lock_guard lock(mutex_);
  received_.clear();
}

bool PtyPeer::WaitReceived(size_t count, std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  return arrived_.wait_for(lock, timeout, [&] { return received_.size() >= count; });
}

LineState PtyPeer::Line() const { return ReadLineState(master_); }

void PtyPeer::Run(std::stop_token stop) {
  uint8_t chunk[1024];
  while (!stop.stop_requested()) {
    pollfd fds[2] = {{master_, POLLIN, 0}, {wake_, POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    // The wake descriptor is checked before input, so a stop request ends the loop even when bytes
    // are pending.
    if (fds[1].revents) return;
    if (!(fds[0].revents & POLLIN)) return;  // the line is gone
    const ssize_t n = ::read(master_, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    {
      std::lock_guard lock(mutex_);
      received_.insert(received_.end(), chunk, chunk + n);
    }
    // Waiters are notified before the handler runs, so WaitReceived already counts the bytes a
    // handler is answering. The handler runs under handlerMutex_, so SetHandler waits until the
    // current chunk is done.
    arrived_.notify_all();
    std::lock_guard lock(handlerMutex_);
    for (ssize_t i = 0; i < n; ++i)
      if (handler_) handler_(*this, chunk[i]);
  }
}
