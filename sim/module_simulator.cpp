/*
 * Runs a simulated module behind a pseudo-terminal on one worker thread. Impl owns the core, the
 * command parser, the port and the logs. The worker polls the port and an eventfd; incoming bytes
 * go to the parser, which calls onCommand for each command. The handler runs under coreMutex, then
 * logs are written and replies sent, optionally paced to the line speed. Other threads use public
 * methods that take coreMutex or lineMutex or set atomics, and write to the eventfd to wake the
 * worker for a stop or a line change.
 */
#include "module_simulator.h"

#include "journal_fill.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "command_parser.h"
#include "demo_content.h"
#include "module_core.h"
#include "pty_port.h"

namespace {
using SteadyClock = std::chrono::steady_clock;
constexpr std::chrono::milliseconds kWriteDeadline{2000};
constexpr size_t kReadChunk = 4096;
}  // namespace

struct ModuleSimulator::Impl : CommandParser::Events {
  // Members initialise in declaration order. options and faults precede core, and core precedes
  // parser, so each is ready when the next one reads it.
  explicit Impl(SimOptions o)
      : options(std::move(o)),
        core(options, faults),
        parser(core.bootLoader ? &bootLoaderCommands() : &firmwareCommands(), options.frameGap),
        listenBaud(options.listenBaud),
        pace(options.paceOutput) {
    logs.setTrace(options.trace);
    if (options.demoContent) loadDemoContent(core, options.activated, options.readyToActivate);
    // Generated documents replace any journal left by demo content.
    if (options.journalDocs > 0) {
      core.journal().clear();
      appendJournalDocuments(core, options.journalDocs);
    }
    pty = std::make_unique<PtyPort>();
    if (!options.linkPath.empty()) pty->makeLink(options.linkPath);
    // The eventfd is the wake channel. It is non-blocking, so the draining loops end when read
    // fails with EAGAIN.
    wake = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wake < 0) throw std::runtime_error("eventfd failed");
  }

  ~Impl() override { ::close(wake); }

  // Sleeps until t unless asked to stop; false when stopping.
  bool sleepUntil(SteadyClock::time_point t) {
    std::unique_lock<std::mutex> lock(stopMutex);
    // wait_until returns the predicate, so a stop request makes this return false and spurious
    // wakeups are absorbed.
    return !stopCv.wait_until(lock, t, [&] { return stopping; });
  }

  bool stopRequested() {
    std::lock_guard<std::mutex> lock(stopMutex);
    return stopping;
  }

  void run() {
    uint8_t buf[kReadChunk];
    while (!stopRequested()) {
      // While the line is down there is no port to watch (poll skips fd -1).
      pollfd fds[2] = {{pty ? pty->fd() : -1, POLLIN, 0}, {wake, POLLIN, 0}};
      // This waits with no timeout; only port activity or a wake write ends it.
      int r = ::poll(fds, 2, -1);
      if (r < 0) {
        if (errno == EINTR) continue;
        break;
      }
      if (fds[1].revents) {
        uint64_t drain;
        // One read resets the eventfd counter, and the next one fails and ends the loop.
        while (::read(wake, &drain, sizeof drain) > 0) {
        }
        // Checking stop before the line request means a stop wins when both are pending.
        if (stopRequested()) break;
        applyLineRequest();
        continue;
      }
      // POLLHUP and POLLERR also lead to a read, so line faults surface through its return value.
      if (!pty || !(fds[0].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      ssize_t n = ::read(pty->fd(), buf, sizeof buf);
      if (n > 0) {
        input(buf, static_cast<size_t>(n));
      } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
        // A line error: back off instead of spinning on it.
        if (!sleepUntil(SteadyClock::now() + std::chrono::milliseconds(50))) break;
      }
    }
  }

  // Module thread: takes the line down (the port closes, its link goes, the
  // tool's end hangs up) or brings it back on a fresh port under the same link.
  void applyLineRequest() {
    const bool up = lineWanted.load(std::memory_order_acquire);
    // The port changes only when the wanted state differs. A new port is created and linked before
    // the lock is taken, and resetting the parser drops any partial frame from the old line.
    if (up != (pty != nullptr)) {
      std::unique_ptr<PtyPort> next;
      if (up) {
        next = std::make_unique<PtyPort>();
        if (!options.linkPath.empty()) next->makeLink(options.linkPath);
      }
      parser.reset();
      std::lock_guard<std::mutex> lock(lineMutex);
      // The old port is destroyed here, under the lock that portPath reads with.
      pty = std::move(next);
    }
    std::lock_guard<std::mutex> lock(lineMutex);
    // This is published and notified even when nothing changed, so a waiter asking for the current
    // state returns at once.
    lineIsUp = pty != nullptr;
    lineCv.notify_all();
  }

  bool changeLine(bool up, std::chrono::milliseconds timeout) {
    lineWanted.store(up, std::memory_order_release);
    // With no worker thread, the change is applied on the caller's thread.
    if (!thread.joinable()) {
      applyLineRequest();
      return true;
    }
    uint64_t one = 1;
    ssize_t ignored = ::write(wake, &one, sizeof one);
    (void)ignored;
    std::unique_lock<std::mutex> lock(lineMutex);
    // Returns false on timeout, for example while the worker is in a long paced send.
    return lineCv.wait_for(lock, timeout, [&] { return lineIsUp == up; });
  }

  void input(const uint8_t* data, size_t n) {
    bool boot;
    {
      std::lock_guard<std::mutex> lock(coreMutex);
      // bootLoader can be flipped by setBootLoader from another thread, so it is read under the
      // lock.
      boot = core.bootLoader;
    }
    parser.setTable(boot ? &bootLoaderCommands() : &firmwareCommands());
    int listen = listenBaud.load(std::memory_order_acquire);
    // A listen speed of 0 turns this check off.
    if (listen != 0 && pty->lineSpeed() != listen) {
      // At another speed the module's UART sees only garbage.
      logs.wire(WireDirection::Dropped, data, n);
      parser.reset();
      return;
    }
    logs.wire(WireDirection::ToModule, data, n);
    parser.feed(data, n, SteadyClock::now(), *this);
  }

  const CommandEntry* onCommand(const CommandCall& call) override {
    Exchange ex;
    bool boot;
    {
      std::lock_guard<std::mutex> lock(coreMutex);
      // Only the handler runs under coreMutex. Logging, sending and pacing sleeps happen outside
      // it, so accessors are not blocked during output.
      call.entry->handler(core, call, ex);
      boot = core.bootLoader;
    }
    // Logged before the replies go out, so whoever has seen a reply finds its command logged.
    for (const auto& p : ex.printed) logs.printout(p);
    if (!ex.quiet) {
      // Handlers that add no log line get the default line; quiet suppresses both.
      if (ex.log.empty()) {
        logs.command(defaultLogLine(call));
      } else {
        for (const auto& line : ex.log) logs.command(line);
      }
    }
    for (auto& reply : ex.replies) send(std::move(reply));
    parser.touch(SteadyClock::now());
    parser.setTable(boot ? &bootLoaderCommands() : &firmwareCommands());
    return ex.expect;
  }

  void onDiscard(const std::string& what) override { logs.command("? " + what); }

  void send(std::vector<uint8_t> bytes) {
    // The silent fault drops every reply. The cut fault may shorten a reply to nothing, which is
    // checked after the delay.
    if (bytes.empty() || faults.silent()) return;
    if (auto cut = faults.takeCut(bytes.size())) bytes.resize(*cut);
    auto delay = faults.replyDelay();
    // A stop during the reply delay abandons the reply.
    if (delay.count() > 0 && !sleepUntil(SteadyClock::now() + delay)) return;
    if (bytes.empty()) return;
    if (!pace.load(std::memory_order_acquire)) {
      writeAll(bytes.data(), bytes.size());
      return;
    }
    int baud = listenBaud.load(std::memory_order_acquire);
    if (baud <= 0) baud = pty->lineSpeed();
    if (baud <= 0) baud = 9600;
    // About 10 ms of line time per chunk; each chunk leaves when its first byte is due.
    size_t chunk = std::max<size_t>(1, static_cast<size_t>(baud) / 1000);
    auto start = SteadyClock::now();
    for (size_t sent = 0; sent < bytes.size(); sent += chunk) {
      // For example, at 9600 baud the chunk starting at byte 18 is due 18 * 10 * 1000000 / 9600 =
      // 18750 microseconds after start.
      auto due = start + std::chrono::microseconds(static_cast<int64_t>(sent) * 10 * 1000000 / baud);
      if (!sleepUntil(due)) return;
      if (!writeAll(bytes.data() + sent, std::min(chunk, bytes.size() - sent))) return;
    }
    // The last chunk is on the wire only after its own line time.
    sleepUntil(start + std::chrono::microseconds(static_cast<int64_t>(bytes.size()) * 10 * 1000000 / baud));
  }

  bool writeAll(const uint8_t* data, size_t n) {
    // The deadline covers one whole writeAll call.
    auto deadline = SteadyClock::now() + kWriteDeadline;
    size_t done = 0;
    while (done < n) {
      ssize_t w = ::write(pty->fd(), data + done, n - done);
      if (w > 0) {
        logs.wire(WireDirection::FromModule, data + done, static_cast<size_t>(w));
        done += static_cast<size_t>(w);
        continue;
      }
      // A zero write, EAGAIN or EINTR waits for POLLOUT; any other error gives up.
      if (w < 0 && errno != EAGAIN && errno != EINTR) break;
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
      if (left <= 0) break;
      pollfd fds[2] = {{pty->fd(), POLLOUT, 0}, {wake, POLLIN, 0}};
      if (::poll(fds, 2, static_cast<int>(left)) < 0 && errno != EINTR) break;
      // A wake means a stop or a line change. The write is abandoned without the dropped-output
      // line, and the eventfd is left undrained so run sees the wake.
      if (fds[1].revents) return false;
    }
    if (done < n) {
      // Nobody reads the line: what does not fit is lost, as on a real wire.
      logs.command("? output dropped (" + std::to_string(n - done) + " bytes)");
      return false;
    }
    return true;
  }

  SimOptions options;
  SimFaults faults;
  mutable std::mutex coreMutex;
  ModuleCore core;
  SimLogs logs;
  std::unique_ptr<PtyPort> pty;  // null while the line is down; replaced only by the module thread
  mutable std::mutex lineMutex;   // guards the pointer for other threads' reads of the path
  std::condition_variable lineCv;
  // Starts true, matching the port Impl creates.
  bool lineIsUp = true;
  std::atomic<bool> lineWanted{true};
  CommandParser parser;  // the module thread's own
  std::atomic<int> listenBaud;
  std::atomic<bool> pace;
  int wake = -1;
  std::thread thread;
  std::mutex stopMutex;
  std::condition_variable stopCv;
  bool stopping = false;
};

ModuleSimulator::ModuleSimulator(SimOptions o) : impl_(std::make_unique<Impl>(std::move(o))) {}

// The worker is joined before impl_ and everything it uses are destroyed.
ModuleSimulator::~ModuleSimulator() { stop(); }

std::string ModuleSimulator::portPath() const {
  std::lock_guard<std::mutex> lock(impl_->lineMutex);
  // Returns an empty path while the line is down.
  return impl_->pty ? impl_->pty->path() : std::string();
}

bool ModuleSimulator::hangUpLine(std::chrono::milliseconds timeout) { return impl_->changeLine(false, timeout); }
bool ModuleSimulator::restoreLine(std::chrono::milliseconds timeout) { return impl_->changeLine(true, timeout); }

bool ModuleSimulator::lineUp() const {
  std::lock_guard<std::mutex> lock(impl_->lineMutex);
  return impl_->lineIsUp;
}

void ModuleSimulator::start() {
  // A second start while running does nothing.
  if (impl_->thread.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(impl_->stopMutex);
    // Clearing the flag and draining stale wake writes, such as the one from the previous stop,
    // let a restarted worker run instead of exiting at once.
    impl_->stopping = false;
  }
  uint64_t drain;
  while (::read(impl_->wake, &drain, sizeof drain) > 0) {
  }
  // The parser is reset while no worker exists, so a partial frame from an earlier run is dropped.
  impl_->parser.reset();
  impl_->thread = std::thread([this] { impl_->run(); });
}

void ModuleSimulator::stop() {
  if (!impl_->thread.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(impl_->stopMutex);
    // The notify wakes a worker in sleepUntil, and the eventfd write wakes one in poll or
    // writeAll.
    impl_->stopping = true;
  }
  impl_->stopCv.notify_all();
  uint64_t one = 1;
  ssize_t ignored = ::write(impl_->wake, &one, sizeof one);
  (void)ignored;
  impl_->thread.join();
}

bool ModuleSimulator::running() const { return impl_->thread.joinable(); }

std::vector<uint8_t> ModuleSimulator::dump(char memory) const {
  std::lock_guard<std::mutex> lock(impl_->coreMutex);
  const SimMemory* m = impl_->core.memory(memory);
  // An unknown selector throws instead of returning data.
  if (!m) throw std::invalid_argument(std::string("no memory ") + memory);
  return m->bytes();
}

void ModuleSimulator::load(char memory, const std::vector<uint8_t>& bytes, size_t offset) {
  std::lock_guard<std::mutex> lock(impl_->coreMutex);
  SimMemory* m = impl_->core.memory(memory);
  if (!m) throw std::invalid_argument(std::string("no memory ") + memory);
  m->load(bytes, offset);
}

void ModuleSimulator::setListenBaud(int baud) { impl_->listenBaud.store(baud, std::memory_order_release); }
int ModuleSimulator::listenBaud() const { return impl_->listenBaud.load(std::memory_order_acquire); }
void ModuleSimulator::setPaceOutput(bool on) { impl_->pace.store(on, std::memory_order_release); }
SimFaults& ModuleSimulator::faults() { return impl_->faults; }

std::vector<std::string> ModuleSimulator::commandLog() const { return impl_->logs.commands(); }

bool ModuleSimulator::waitForCommand(const std::string& prefix, std::chrono::milliseconds timeout) const {
  return impl_->logs.waitForCommand(prefix, timeout);
}

bool ModuleSimulator::waitForWire(WireDirection direction, std::chrono::milliseconds timeout) const {
  return impl_->logs.waitForWire(direction, timeout);
}

void ModuleSimulator::clearLogs() { impl_->logs.clear(); }
std::vector<WireEvent> ModuleSimulator::wireLog() const { return impl_->logs.wireLog(); }
std::vector<std::string> ModuleSimulator::printLog() const { return impl_->logs.printouts(); }

bool ModuleSimulator::inBootLoader() const {
  std::lock_guard<std::mutex> lock(impl_->coreMutex);
  return impl_->core.bootLoader;
}

void ModuleSimulator::setBootLoader(bool on) {
  // Takes effect with the next command: the module thread picks its table after each one,
  // and at the next byte when idle.
  std::lock_guard<std::mutex> lock(impl_->coreMutex);
  impl_->core.bootLoader = on;
  // Also clears the record of how far flash was written.
  impl_->core.flashWrittenEnd = 0;
}

void ModuleSimulator::setBootBanner(std::string banner) {
  std::lock_guard<std::mutex> lock(impl_->coreMutex);
  impl_->core.bootBanner = std::move(banner);
}

std::string ModuleSimulator::changeLog() const {
  std::lock_guard<std::mutex> lock(impl_->coreMutex);
  return impl_->core.changeLog.text();
}

void ModuleSimulator::setChangeLog(std::string text) {
  std::lock_guard<std::mutex> lock(impl_->coreMutex);
  impl_->core.changeLog.set(std::move(text));
}

CivilTime ModuleSimulator::clock() const {
  std::lock_guard<std::mutex> lock(impl_->coreMutex);
  return impl_->core.clock.now();
}

void ModuleSimulator::setClock(const CivilTime& t) {
  std::lock_guard<std::mutex> lock(impl_->coreMutex);
  impl_->core.clock.set(t);
}

// f runs with coreMutex held. Since std::mutex is not recursive, calling a method of this class
// that locks coreMutex from inside f would deadlock.
void ModuleSimulator::withCore(const std::function<void(ModuleCore&)>& f) {
  std::lock_guard<std::mutex> lock(impl_->coreMutex);
  f(impl_->core);
}
