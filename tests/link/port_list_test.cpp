// Where the port list comes from, and the pure limits of reads, writes and lines.
#include "link/port_list.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "link/link_test_util.h"
#include "link/port_deadlines.h"
#include "support/pty_peer.h"

namespace fs = std::filesystem;

namespace {

class FakeSysfs {
 public:
  FakeSysfs() : root_(fs::temp_directory_path() / ("kr-tty-" + std::to_string(::getpid()))) {
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  ~FakeSysfs() { fs::remove_all(root_); }
  // type < 0: no type file.
  void Add(const std::string& name, bool device, int type = -1) {
    const fs::path dir = root_ / name;
    fs::create_directories(dir);
    if (device) fs::create_directory_symlink(root_, dir / "device");
    if (type >= 0) std::ofstream(dir / "type") << type << "\n";
  }
  std::string Root() const { return root_.string(); }

 private:
  fs::path root_;
};

TEST(PortListTest, ListsDevicesAndOnlyRealLegacyUarts) {
  FakeSysfs sys;
  sys.Add("ttyS0", true, 4);     // a 16550A
  sys.Add("ttyS1", true, 0);     // an empty legacy slot
  sys.Add("ttyUSB10", true);
  sys.Add("ttyUSB2", true);
  sys.Add("tty0", false);        // a virtual console: no device link
  std::vector<std::string> ports = ListTtyPorts(sys.Root(), "/dev");
  SortPortNames(ports);
  EXPECT_EQ(ports, (std::vector<std::string>{"/dev/ttyS0", "/dev/ttyUSB10", "/dev/ttyUSB2"}));
  EXPECT_THROW(ListTtyPorts(sys.Root() + "/missing"), PortError);
}

TEST(PortListTest, ExtraPortsThatExistJoinTheSystemList) {
  PtyPeer peer;
  EXPECT_EQ(ExistingExtraPorts("::/dev/kr5100-no-such-port:" + peer.Path() + ":"),
            std::vector<std::string>{peer.Path()});

  ::setenv("KR5100SK_EXTRA_PORTS", (peer.Path() + ":/dev/kr5100-no-such-port").c_str(), 1);
  std::vector<std::string> ports;
  EnumComPorts(ports);
  ::unsetenv("KR5100SK_EXTRA_PORTS");
  EXPECT_NE(std::find(ports.begin(), ports.end(), peer.Path()), ports.end());
  EXPECT_EQ(std::find(ports.begin(), ports.end(), "/dev/kr5100-no-such-port"), ports.end());
  EXPECT_TRUE(std::is_sorted(ports.begin(), ports.end()));
}

TEST(PortListTest, InjectedEnumeratorIsSortedAsText) {
  struct Fixed : PortEnumerator {
    std::vector<std::string> ports() override { return {"/dev/pts/9", "/dev/pts/10", "/dev/pts/1"}; }
  } fixed;
  SetPortEnumerator(&fixed);
  std::vector<std::string> ports;
  EnumComPorts(ports);
  SetPortEnumerator(nullptr);
  EXPECT_EQ(ports, (std::vector<std::string>{"/dev/pts/1", "/dev/pts/10", "/dev/pts/9"}));
}

TEST(PortDeadlinesTest, ReadLimits) {
  struct Case {
    PortTimeouts t;
    int n;
    std::optional<uint64_t> total;
    std::optional<uint64_t> interval;
    bool immediate;
  };
  const Case cases[] = {
      {Timeouts(200, 3000, 200), 1, 3200, 200, false},  // the defaults
      {Timeouts(200, 3000, 200), 9, 4800, 200, false},
      {Timeouts(0, 0, 0), 9, std::nullopt, std::nullopt, false},
      {Timeouts(0, 0, 10), 5, 50, std::nullopt, false},
      // -1 is the largest unsigned value, and must not wrap around.
      {Timeouts(0, UINT32_MAX, UINT32_MAX), 2, 3ull * UINT32_MAX, std::nullopt, false},
      {Timeouts(UINT32_MAX, 0, 0), 9, std::nullopt, std::nullopt, true},
  };
  for (const Case& c : cases) {
    const ReadLimits l = ComputeReadLimits(c.t, c.n);
    EXPECT_EQ(l.totalMs, c.total);
    EXPECT_EQ(l.intervalMs, c.interval);
    EXPECT_EQ(l.immediate, c.immediate);
  }
  PortTimeouts w;
  EXPECT_EQ(ComputeWriteLimitMs(w, 10), 10u * 500u + 5000u);
  w.WriteTotalConstant = 0;
  w.WriteTotalMultiplier = 0;
  EXPECT_EQ(ComputeWriteLimitMs(w, 10), std::nullopt);
}

TEST(PortDeadlinesTest, LineReadyChecksOnlyTheChosenHandshakes) {
  struct Case {
    uint32_t status;
    bool cts, dsr, ready;
  };
  const Case cases[] = {
      {0, false, false, true},          {0, true, false, false},
      {kModemCts, true, false, true},   {kModemCts, false, true, false},
      {kModemDsr, false, true, true},   {kModemDsr, true, true, false},
      {kModemCts | kModemDsr, true, true, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(LineReady(c.status, c.cts, c.dsr), c.ready) << c.status << c.cts << c.dsr;
}

}  // namespace
