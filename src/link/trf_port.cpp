/*
 * Owns the serial device behind TRFPort. Settings live under settingsMutex and may change at any
 * time; Open, Close and SetPort take lifeMutex one at a time and call the Locked helpers. Opening
 * claims the device, applies the line settings, raises DTR and RTS, clears the queues, publishes
 * the descriptor in the atomic fd and starts a monitoring thread bound to that descriptor. Closing
 * stops and joins that thread before the descriptor is reset and closed. The baud and RTS/CTS
 * setters reapply the line to an open port and ignore driver errors.
 */
#include "link/trf_port.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "link/low_latency.h"
#include "link/modem_lines.h"
#include "link/serial_line.h"
#include "link/trf_port_impl.h"

namespace {
[[noreturn]] void Fail(const std::string& what) {
  // errno is copied before the string concatenation, which may allocate and change it; code() then
  // carries the failing call's value.
  const int err = errno;
  throw PortError(what + ": " + std::strerror(err), err);
}
}  // namespace

int TRFPort::Impl::RequireFd() const {
  // A single acquire load, so the caller works with one descriptor value even if another thread
  // closes the port meanwhile.
  const int f = fd.load(std::memory_order_acquire);
  if (f < 0) throw PortError("the port is not open");
  return f;
}

std::shared_ptr<WireTrace> TRFPort::Impl::Trace() const {
  std::lock_guard lock(settingsMutex);
  return trace;
}

// Copies baud and rtsCts under the lock and calls the driver outside it, so settingsMutex is not
// held during the ioctl or while it throws.
void TRFPort::Impl::ApplyLine(int f) const {
  LineSettings line;
  {
    std::lock_guard lock(settingsMutex);
    line.baud = baud;
    line.rtsCts = rtsCts;
  }
  ApplyLineSettings(f, line);
}

bool IsLineGoneError(int err) { return err == EIO || err == ENXIO || err == ENODEV; }

void TRFPort::Impl::MarkLost() {
  // exchange lets only the first caller per opening notify. OpenLocked and CloseLocked store false
  // again, which re-arms it.
  if (lost.exchange(true, std::memory_order_acq_rel)) return;
  std::lock_guard lock(observerMutex);
  for (LineObserver* o : lineObservers) o->LineLost();
}

// Caller holds lifeMutex. An open port whose line is not lost is left as it is.
void TRFPort::Impl::OpenLocked() {
  if (fd.load(std::memory_order_acquire) >= 0) {
    if (!lost.load(std::memory_order_acquire)) return;
    CloseLocked();  // the old descriptor is dead; the device may be back under the name
  }
  std::string path;
  {
    std::lock_guard lock(settingsMutex);
    path = name;
  }
  // O_NOCTTY keeps the device from becoming the controlling terminal, and O_NONBLOCK keeps open
  // from blocking on the carrier line.
  const int f = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (f < 0) Fail("cannot open " + path);
  try {
    // A serial line has one user at a time; a second opener gets an error.
    if (ioctl(f, TIOCEXCL) != 0 && errno != ENOTTY) Fail("cannot claim " + path);
    // Programs that share serial lines politely lock them; root passes
    // TIOCEXCL, but not a lock held by another program.
    if (flock(f, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
      // flock reports EWOULDBLOCK. errno is rewritten to EBUSY so that code() gives the value Open
      // documents.
      errno = EBUSY;
      Fail(path + " is in use by another program");
    }
    ApplyLine(f);
    // A USB adapter would otherwise hold back every short reply; a driver
    // without the request (a pseudo-terminal) is left as it is.
    RequestLowLatency(f);
    RaiseDtrRts(f);
    if (tcflush(f, TCIOFLUSH) != 0) Fail("cannot clear the queues of " + path);
  } catch (...) {
    // Any failure after open gives up the exclusive claim and the descriptor before rethrowing, so
    // fd stays -1 and the port stays closed.
    ioctl(f, TIOCNXCL);
    ::close(f);
    throw;
  }
  // lost is cleared before fd is published. A reader such as Connected that sees the new fd
  // through its acquire load therefore also sees lost as false.
  lost.store(false, std::memory_order_release);
  fd.store(f, std::memory_order_release);
  monitorWakeups.store(0, std::memory_order_relaxed);
  // The monitor captures f by value and is tied to this opening. CloseLocked must stop and join it
  // before f is closed.
  monitor = std::jthread([this, f](std::stop_token stop) { RunPortMonitor(stop, *this, f); });
}

// Caller holds lifeMutex. A closed port returns at once.
void TRFPort::Impl::CloseLocked() {
  const int f = fd.load(std::memory_order_acquire);
  if (f < 0) return;
  // Joining first keeps the monitor from touching f after close, or after another open has reused
  // the same number.
  if (monitor.joinable()) {
    monitor.request_stop();
    monitor.join();
  }
  // fd becomes -1 before close, so RequireFd reports the port closed instead of handing out a
  // descriptor that is being closed.
  fd.store(-1, std::memory_order_release);
  lost.store(false, std::memory_order_release);
  ioctl(f, TIOCNXCL);
  ::close(f);
  // Flushes the trace so the last run and any bytes held back by a password mask reach the file.
  // Observers are then told that both lines are down.
  if (const auto t = Trace()) t->Flush();
  NotifyLines(false, false);
}

std::optional<uint32_t> TRFPort::Impl::LampLines(int f) {
  ModemStatusSource source;
  {
    std::lock_guard lock(settingsMutex);
    // The source is copied under the lock and called outside it, so settingsMutex is not held
    // while it runs.
    source = modemSource;
  }
  // A set source replaces the driver entirely, including on devices without modem lines.
  if (source) return source();
  try {
    return ReadModemLines(f);
  } catch (const PortError&) {
    return std::nullopt;  // a failing device shows dark lamps
  }
}

void TRFPort::Impl::NotifyLines(bool dsr, bool cts) {
  std::lock_guard lock(observerMutex);
  for (LineObserver* o : lineObservers) o->LineStateChanged(dsr, cts);
}

TRFPort::TRFPort() : impl_(std::make_unique<Impl>()) {}

TRFPort::~TRFPort() { Close(); }

void TRFPort::Open() {
  std::lock_guard lock(impl_->lifeMutex);
  impl_->OpenLocked();
}

void TRFPort::Close() {
  std::lock_guard lock(impl_->lifeMutex);
  impl_->CloseLocked();
}

bool TRFPort::Connected() const {
  return impl_->fd.load(std::memory_order_acquire) >= 0 && !impl_->lost.load(std::memory_order_acquire);
}

bool TRFPort::LineLost() const { return impl_->lost.load(std::memory_order_acquire); }

void TRFPort::SetPort(const std::string& name) {
  std::lock_guard lock(impl_->lifeMutex);
  {
    std::lock_guard settings(impl_->settingsMutex);
    if (impl_->name == name) return;
    // The name is stored before any reopening, so after a failed reopening the next Open() uses
    // the new path.
    impl_->name = name;
  }
  // A closed port only records the name.
  if (impl_->fd.load(std::memory_order_acquire) < 0) return;
  impl_->CloseLocked();
  try {
    impl_->OpenLocked();
  } catch (const PortError&) {
    // Stays closed; the caller sees Connected() false and its Open() reports why.
  }
}

std::string TRFPort::Port() const {
  std::lock_guard lock(impl_->settingsMutex);
  return impl_->name;
}

void TRFPort::SetBaudRate(int rate) {
  // Zero and negative rates are ignored and the previous rate stays; for example, SetBaudRate(0)
  // on a fresh port keeps 9600.
  if (rate <= 0) return;
  {
    std::lock_guard lock(impl_->settingsMutex);
    impl_->baud = rate;
  }
  // Because the rate is stored first, a closed port takes it up through ApplyLine on its next
  // Open.
  const int f = impl_->fd.load(std::memory_order_acquire);
  if (f < 0) return;
  try {
    impl_->ApplyLine(f);
  } catch (const PortError&) {
  }
}

int TRFPort::BaudRate() const {
  std::lock_guard lock(impl_->settingsMutex);
  return impl_->baud;
}

void TRFPort::SetTimeouts(const PortTimeouts& t) {
  // Every read and write takes its limits when it starts.
  std::lock_guard lock(impl_->settingsMutex);
  impl_->timeouts = t;
}

PortTimeouts TRFPort::Timeouts() const {
  std::lock_guard lock(impl_->settingsMutex);
  return impl_->timeouts;
}

void TRFPort::SetDtrDsrHandshake(bool on) {
  // DTR stays raised either way: Linux has no DTR input handshake, and the
  // DSR side is enforced by the paced write.
  std::lock_guard lock(impl_->settingsMutex);
  impl_->dtrDsr = on;
}

void TRFPort::SetRtsCtsHandshake(bool on) {
  {
    std::lock_guard lock(impl_->settingsMutex);
    impl_->rtsCts = on;
  }
  const int f = impl_->fd.load(std::memory_order_acquire);
  if (f < 0) return;
  try {
    impl_->ApplyLine(f);
  } catch (const PortError&) {
  }
}

bool TRFPort::DtrDsrHandshake() const {
  std::lock_guard lock(impl_->settingsMutex);
  return impl_->dtrDsr;
}

bool TRFPort::RtsCtsHandshake() const {
  std::lock_guard lock(impl_->settingsMutex);
  return impl_->rtsCts;
}

// Depends only on the DTR/DSR setting. RTS/CTS alone needs no pacing because the kernel's CRTSCTS
// enforces it.
bool TRFPort::UsePlainWrite() const { return !DtrDsrHandshake(); }

void TRFPort::SetModemStatusSource(ModemStatusSource source) {
  {
    std::lock_guard lock(impl_->settingsMutex);
    impl_->modemSource = std::move(source);
  }
  impl_->monitorWake.Signal();  // the monitor re-reads the lines at once
}

void TRFPort::SetBufferSizes(int input, int output) {
  std::lock_guard lock(impl_->settingsMutex);
  impl_->inputBufferSize = input;
  impl_->outputBufferSize = output;
}

int TRFPort::InputBufferSize() const {
  std::lock_guard lock(impl_->settingsMutex);
  return impl_->inputBufferSize;
}

int TRFPort::OutputBufferSize() const {
  std::lock_guard lock(impl_->settingsMutex);
  return impl_->outputBufferSize;
}

uint64_t TRFPort::MonitorWakeups() const {
  return impl_->monitorWakeups.load(std::memory_order_relaxed);
}

void TRFPort::SetWireTrace(std::shared_ptr<WireTrace> trace) {
  std::shared_ptr<WireTrace> previous;
  {
    std::lock_guard lock(impl_->settingsMutex);
    // The old trace is flushed after the lock is released, so its file write never holds
    // settingsMutex.
    previous = std::exchange(impl_->trace, std::move(trace));
  }
  if (previous) previous->Flush();
}

std::shared_ptr<WireTrace> TRFPort::GetWireTrace() const { return impl_->Trace(); }

void TRFPort::AddLineObserver(LineObserver* observer) {
  // Null is ignored. Adding the same observer twice makes it be called twice, and
  // RemoveLineObserver's erase drops every copy.
  if (!observer) return;
  std::lock_guard lock(impl_->observerMutex);
  impl_->lineObservers.push_back(observer);
}

void TRFPort::RemoveLineObserver(LineObserver* observer) {
  std::lock_guard lock(impl_->observerMutex);
  std::erase(impl_->lineObservers, observer);
}

void TRFPort::AttachRxObserver(RxObserver* observer) {
  {
    std::lock_guard lock(impl_->observerMutex);
    impl_->rxObserver = observer;
  }
  // Woken so the monitoring thread picks up the new observer without waiting for line activity.
  impl_->monitorWake.Signal();
}
