// The low-latency request on opening, and the adapter's latency timer.
#include "link/low_latency.h"

#include <gtest/gtest.h>
#include <linux/serial.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <vector>

#include "link/link_test_util.h"
#include "support/pty_peer.h"

namespace {

// A driver played by the test: what it answers to the two requests, and
// what the port asked of it.
struct FakeDriver {
  int getError = 0;  // errno of TIOCGSERIAL, 0 = answers with `info`
  int setError = 0;  // errno of TIOCSSERIAL
  serial_struct info{};
  std::vector<unsigned long> requests;
  std::vector<serial_struct> sets;
};
FakeDriver* g_driver = nullptr;

int FakeIoctl(int, unsigned long request, void* arg) {
  g_driver->requests.push_back(request);
  auto* info = static_cast<serial_struct*>(arg);
  if (request == TIOCGSERIAL) {
    if (g_driver->getError) return errno = g_driver->getError, -1;
    *info = g_driver->info;
    return 0;
  }
  g_driver->sets.push_back(*info);
  if (g_driver->setError) return errno = g_driver->setError, -1;
  g_driver->info = *info;
  return 0;
}

class InjectedDriver {
 public:
  explicit InjectedDriver(FakeDriver& d) {
    g_driver = &d;
    previous_ = SetSerialInfoIoctl(&FakeIoctl);
  }
  ~InjectedDriver() {
    SetSerialInfoIoctl(previous_);
    g_driver = nullptr;
  }

 private:
  SerialInfoIoctl previous_;
};

// Opens a port on a fresh line, exchanges a byte each way; the line as set.
LineState OpenAndExchange(PtyPeer& peer) {
  TRFPort port;
  port.SetBaudRate(57600);
  port.SetRtsCtsHandshake(true);
  OpenOn(port, peer.Path());
  EXPECT_TRUE(port.Connected());
  EXPECT_EQ(HandshakeWriteStr(port, "i"), 1);
  EXPECT_TRUE(peer.WaitReceived(1, 1000ms));
  peer.Send("K");
  std::string got;
  EXPECT_EQ(GuardedReadStr(port, got, 1), 1);
  EXPECT_EQ(got, "K");
  return peer.Line();
}

TEST(LowLatency, RequestedOnOpenAndARefusalChangesNothingElse) {
  LineState plain;
  {
    PtyPeer peer;
    plain = OpenAndExchange(peer);  // the real driver: a pseudo-terminal has no serial settings
  }
  ASSERT_TRUE(plain.raw8N1);
  ASSERT_EQ(plain.baud, 57600);

  struct Case {
    const char* name;
    int getError, setError, flags;
    size_t sets;  // TIOCSSERIAL calls expected
  };
  const Case cases[] = {
      {"driver takes it", 0, 0, ASYNC_SKIP_TEST, 1},
      {"already on", 0, 0, ASYNC_SKIP_TEST | ASYNC_LOW_LATENCY, 0},
      {"driver refuses the change", 0, EPERM, ASYNC_SKIP_TEST, 1},
      {"no serial settings", ENOTTY, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeDriver driver;
    driver.getError = c.getError;
    driver.setError = c.setError;
    driver.info.flags = c.flags;
    driver.info.baud_base = 24000000;
    driver.info.xmit_fifo_size = 64;
    PtyPeer peer;
    LineState line;
    {
      InjectedDriver inject(driver);
      line = OpenAndExchange(peer);
    }
    ASSERT_FALSE(driver.requests.empty());
    EXPECT_EQ(driver.requests.front(), static_cast<unsigned long>(TIOCGSERIAL));
    ASSERT_EQ(driver.sets.size(), c.sets);
    if (c.sets) {
      // Only the flag is added; everything else the driver said goes back as it was.
      EXPECT_EQ(driver.sets[0].flags, c.flags | ASYNC_LOW_LATENCY);
      EXPECT_EQ(driver.sets[0].baud_base, 24000000);
      EXPECT_EQ(driver.sets[0].xmit_fifo_size, 64);
    }
    EXPECT_EQ(line.baud, plain.baud);
    EXPECT_EQ(line.rtsCts, plain.rtsCts);
    EXPECT_EQ(line.raw8N1, plain.raw8N1);
  }
}

TEST(LowLatency, ResultSaysWhatTheDriverDid) {
  FakeDriver driver;
  InjectedDriver inject(driver);
  errno = 0;
  EXPECT_EQ(RequestLowLatency(-1), LowLatency::Set);
  EXPECT_EQ(RequestLowLatency(-1), LowLatency::AlreadyOn);
  driver.info.flags = 0;
  driver.setError = EINVAL;
  EXPECT_EQ(RequestLowLatency(-1), LowLatency::Refused);
  driver.getError = ENOTTY;
  EXPECT_EQ(RequestLowLatency(-1), LowLatency::Unsupported);
  EXPECT_EQ(errno, 0);  // the caller's errno is left alone
}

TEST(LowLatency, AdapterLatencyTimerFromSysfs) {
  namespace fs = std::filesystem;
  const fs::path root = fs::temp_directory_path() / ("kr5100-sys-" + std::to_string(::getpid()));
  fs::remove_all(root);
  const fs::path devices = root / "bus/usb-serial/devices";
  fs::create_directories(devices / "ttyUSB0");
  fs::create_directories(devices / "ttyUSB1");
  std::ofstream(devices / "ttyUSB0/latency_timer") << "16\n";
  std::ofstream(devices / "ttyUSB1/latency_timer") << "fast\n";
  // A stable name that points to the adapter's device.
  const fs::path dev = root / "dev";
  fs::create_directories(dev / "serial/by-id");
  std::ofstream(dev / "ttyUSB0").put('\0');
  fs::create_symlink("../../ttyUSB0", dev / "serial/by-id/usb-Adapter-if00-port0");

  const auto direct = AdapterLatencyTimer("/dev/ttyUSB0", root.string());
  ASSERT_TRUE(direct);
  EXPECT_EQ(direct->ms, 16);
  EXPECT_EQ(direct->file, (devices / "ttyUSB0/latency_timer").string());
  const auto byId = AdapterLatencyTimer((dev / "serial/by-id/usb-Adapter-if00-port0").string(), root.string());
  ASSERT_TRUE(byId);
  EXPECT_EQ(byId->file, direct->file);
  EXPECT_FALSE(AdapterLatencyTimer("/dev/ttyUSB1", root.string()));  // not a number
  EXPECT_FALSE(AdapterLatencyTimer("/dev/ttyS0", root.string()));    // no USB adapter
  EXPECT_FALSE(AdapterLatencyTimer("/dev/pts/3", root.string()));
  EXPECT_FALSE(AdapterLatencyTimer("", root.string()));
  fs::remove_all(root);
}

}  // namespace
