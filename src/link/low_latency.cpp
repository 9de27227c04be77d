/*
 * RequestLowLatency reads the driver's serial settings and adds the low-latency flag through a
 * replaceable function held in an atomic, so tests can play the driver, and it restores errno
 * before returning. AdapterLatencyTimer resolves the port name to its device and reads that
 * adapter's latency timer from sysfs.
 */
#include "link/low_latency.h"

#include <linux/serial.h>
#include <sys/ioctl.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <filesystem>
#include <fstream>

namespace {

int RealSerialIoctl(int fd, unsigned long request, void* info) { return ::ioctl(fd, request, info); }

std::atomic<SerialInfoIoctl> g_ioctl{&RealSerialIoctl};

}  // namespace

SerialInfoIoctl SetSerialInfoIoctl(SerialInfoIoctl fn) {
  // nullptr maps to the real ioctl, so the pointer is never null when called.
  return g_ioctl.exchange(fn ? fn : &RealSerialIoctl, std::memory_order_acq_rel);
}

LowLatency RequestLowLatency(int fd) {
  const SerialInfoIoctl call = g_ioctl.load(std::memory_order_acquire);
  const int saved = errno;  // the caller's error reporting must not see ours
  serial_struct info{};
  LowLatency result;
  if (call(fd, TIOCGSERIAL, &info) != 0) {
    result = LowLatency::Unsupported;
  } else if (info.flags & ASYNC_LOW_LATENCY) {
    result = LowLatency::AlreadyOn;
  } else {
    info.flags |= ASYNC_LOW_LATENCY;
    result = call(fd, TIOCSSERIAL, &info) == 0 ? LowLatency::Set : LowLatency::Refused;
  }
  errno = saved;
  return result;
}

std::optional<AdapterLatency> AdapterLatencyTimer(const std::string& portName, const std::string& sysRoot) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path device = fs::canonical(portName, ec);
  // When the name cannot be resolved (missing file, no permission) its own last part is used as
  // the tty.
  if (ec) device = portName;
  const std::string tty = device.filename().string();
  // A name like "/" or one ending in "." gives no device name.
  if (tty.empty() || tty == "." || tty == "..") return std::nullopt;
  const fs::path file = fs::path(sysRoot) / "bus/usb-serial/devices" / tty / "latency_timer";
  std::ifstream in(file);
  if (!in) return std::nullopt;
  char text[16] = {};
  // At most 15 bytes are read, leaving the terminating zero.
  in.read(text, sizeof text - 1);
  const char* end = text + in.gcount();
  while (end > text && (end[-1] == '\n' || end[-1] == ' ')) --end;
  int ms = 0;
  const auto [p, err] = std::from_chars(text, end, ms);
  // The whole trimmed text must be the number: "16ms" stops before "ms" and is refused.
  if (err != std::errc() || p != end || ms < 0) return std::nullopt;
  return AdapterLatency{ms, file.string()};
}
