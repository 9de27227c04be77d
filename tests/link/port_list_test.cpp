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

// Builds a tty class folder under the temp directory, named by process id so that concurrent test
// processes don't collide. The destructor deletes the folder.
class FakeSysfs {
 public:
  FakeSysfs() : root_(fs::temp_directory_path() / ("kr-tty-" + std::to_string(::getpid()))) {
    // Clears anything left by an earlier run that had the same process id.
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  ~FakeSysfs() { fs::remove_all(root_); }
  // type < 0: no type file.
  void Add(const std::string& name, bool device, int type = -1) {
    const fs::path dir = root_ / name;
    fs::create_directories(dir);
    // The listing expects this device link; tty0 gets none and is left out.
    if (device) fs::create_directory_symlink(root_, dir / "device");
    // A legacy port whose type file holds 0 is dropped, while entries with no type file, such as
    // the USB ones, are still listed.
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
  // Each name is prefixed with the given dev folder, even though no node exists there.
  std::vector<std::string> ports = ListTtyPorts(sys.Root(), "/dev");
  // Sorting is by plain text, so ttyUSB10 comes before ttyUSB2.
  SortPortNames(ports);
  EXPECT_EQ(ports, (std::vector<std::string>{"/dev/ttyS0", "/dev/ttyUSB10", "/dev/ttyUSB2"}));
  // A missing root raises PortError instead of returning an empty list.
  EXPECT_THROW(ListTtyPorts(sys.Root() + "/missing"), PortError);
}

TEST(PortListTest, ExtraPortsThatExistJoinTheSystemList) {
  PtyPeer peer;
  // Empty fields between colons and paths that don't exist are skipped, so only the
  // pseudo-terminal survives.
  EXPECT_EQ(ExistingExtraPorts("::/dev/kr5100-no-such-port:" + peer.Path() + ":"),
            std::vector<std::string>{peer.Path()});

  ::setenv("KR5100SK_EXTRA_PORTS", (peer.Path() + ":/dev/kr5100-no-such-port").c_str(), 1);
  std::vector<std::string> ports;
  // The environment variable feeds the same extra paths into the full list. It is unset right
  // after the call so no other test reads it.
  EnumComPorts(ports);
  ::unsetenv("KR5100SK_EXTRA_PORTS");
  EXPECT_NE(std::find(ports.begin(), ports.end(), peer.Path()), ports.end());
  EXPECT_EQ(std::find(ports.begin(), ports.end(), "/dev/kr5100-no-such-port"), ports.end());
  // The merged list still comes out sorted.
  EXPECT_TRUE(std::is_sorted(ports.begin(), ports.end()));
}

TEST(PortListTest, InjectedEnumeratorIsSortedAsText) {
  struct Fixed : PortEnumerator {
    std::vector<std::string> ports() override { return {"/dev/pts/9", "/dev/pts/10", "/dev/pts/1"}; }
  } fixed;
  // The injected enumerator replaces the system source until it is cleared with nullptr.
  SetPortEnumerator(&fixed);
  std::vector<std::string> ports;
  EnumComPorts(ports);
  SetPortEnumerator(nullptr);
  // Text order puts "pts/10" before "pts/9" because '1' sorts before '9'.
  EXPECT_EQ(ports, (std::vector<std::string>{"/dev/pts/1", "/dev/pts/10", "/dev/pts/9"}));
}

// A /sys/class/tty, /dev and /dev/serial/by-id tree; the device nodes are
// plain files, which is all the listing and the one-probe-per-device rule look at.
class FakeDevTree {
 public:
  FakeDevTree() : root_(fs::temp_directory_path() / ("kr-dev-" + std::to_string(::getpid()))) {
    fs::remove_all(root_);
    fs::create_directories(Sys());
    // Creating the by-id folder also creates its parent dev folder.
    fs::create_directories(ById());
  }
  ~FakeDevTree() { fs::remove_all(root_); }
  void AddDevice(const std::string& name) {
    fs::create_directories(fs::path(Sys()) / name);
    fs::create_directory_symlink(root_, fs::path(Sys()) / name / "device");
    // An empty plain file serves as the device node; the listing and scan only look at paths.
    std::ofstream(Dev(name)) << "";
  }
  void AddById(const std::string& link, const std::string& device) {
    // From dev/serial/by-id, "../../ttyUSB1" resolves to dev/ttyUSB1.
    fs::create_symlink("../../" + device, fs::path(ById()) / link);
  }
  std::string Sys() const { return (root_ / "sys").string(); }
  std::string DevDir() const { return (root_ / "dev").string(); }
  std::string Dev(const std::string& name) const { return (root_ / "dev" / name).string(); }
  std::string ById() const { return (root_ / "dev/serial/by-id").string(); }
  std::string ByIdLink(const std::string& link) const { return ById() + "/" + link; }
  std::string Root() const { return root_.string(); }

 private:
  fs::path root_;
};

TEST(PortListTest, ByIdLinksAreOfferedWithTheirDevicesAndEachDeviceIsProbedOnce) {
  FakeDevTree tree;
  tree.AddDevice("ttyUSB0");
  tree.AddDevice("ttyUSB1");
  tree.AddDevice("ttyACM0");
  tree.AddById("usb-FTDI_FT232R_A1-if00-port0", "ttyUSB1");
  tree.AddById("usb-Prolific_PL2303-if00-port0", "ttyUSB0");
  // A dangling link must not show up among the choices.
  fs::create_symlink(tree.ById() + "/../../nothing", tree.ByIdLink("usb-gone-if00"));  // a dangling link
  // A link made by hand elsewhere, pointing at a device that is listed too.
  const std::string handLink = tree.Root() + "/module";
  fs::create_symlink(tree.Dev("ttyUSB1"), handLink);

  // The fourth source is an extra path, here the hand-made link.
  PortSources sources{tree.Sys(), tree.DevDir(), tree.ById(), handLink};
  std::unique_ptr<PortEnumerator> e = MakeSysfsPortEnumerator(sources);
  // Devices and the extra path come first, sorted as text, with no target. By-id links follow,
  // each carrying its canonical device. The hand link gets no target even though it is a symlink.
  const std::vector<PortChoice> expected = {
      {tree.Dev("ttyACM0"), ""},
      {tree.Dev("ttyUSB0"), ""},
      {tree.Dev("ttyUSB1"), ""},
      {handLink, ""},  // an extra path is listed by its own name, sorted with the devices
      {tree.ByIdLink("usb-FTDI_FT232R_A1-if00-port0"), fs::canonical(tree.Dev("ttyUSB1")).string()},
      {tree.ByIdLink("usb-Prolific_PL2303-if00-port0"), fs::canonical(tree.Dev("ttyUSB0")).string()},
  };
  EXPECT_EQ(e->choices(), expected);
  // When a target is set, the label joins path and target with an arrow; otherwise the label is
  // just the path.
  EXPECT_EQ(PortChoiceLabel(expected[4]),
            expected[4].path + " \u2192 " + fs::canonical(tree.Dev("ttyUSB1")).string());
  EXPECT_EQ(PortChoiceLabel(expected[0]), expected[0].path);

  // The scan: three devices, each once, whatever names lead to them; the
  // configured by-id name of a listed device adds nothing.
  EXPECT_EQ(ScanPortNames(e.get(), tree.ByIdLink("usb-FTDI_FT232R_A1-if00-port0")),
            (std::vector<std::string>{tree.Dev("ttyACM0"), tree.Dev("ttyUSB0"), tree.Dev("ttyUSB1")}));
}

TEST(PortListTest, AConfiguredPortThatExistsStaysInTheList) {
  FakeDevTree tree;
  tree.AddDevice("ttyUSB0");
  std::ofstream(tree.Dev("pts-7")) << "";  // a socat pseudo-terminal: not in /sys/class/tty
  const std::string socatLink = tree.Root() + "/socat-port";
  fs::create_symlink(tree.Dev("pts-7"), socatLink);
  // An empty fourth source means no extra path.
  std::unique_ptr<PortEnumerator> e = MakeSysfsPortEnumerator({tree.Sys(), tree.DevDir(), tree.ById(), ""});
  const std::vector<PortChoice> base = e->choices();
  ASSERT_EQ(base, (std::vector<PortChoice>{{tree.Dev("ttyUSB0"), ""}}));

  // An existing configured path that is not yet listed is appended, carrying its canonical target
  // because it is a link.
  const auto kept = WithConfiguredPort(base, socatLink);
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[1], (PortChoice{socatLink, fs::canonical(tree.Dev("pts-7")).string()}));
  // Given directly as a node, it is appended with an empty target.
  EXPECT_EQ(WithConfiguredPort(base, tree.Dev("pts-7")).back(), (PortChoice{tree.Dev("pts-7"), ""}));
  EXPECT_EQ(WithConfiguredPort(base, tree.Dev("ttyUSB0")), base);           // listed already
  EXPECT_EQ(WithConfiguredPort(base, tree.Root() + "/unplugged"), base);    // absent: not offered
  EXPECT_EQ(WithConfiguredPort(base, ""), base);
  // The scan probes it too, once.
  EXPECT_EQ(ScanPortNames(e.get(), socatLink), (std::vector<std::string>{tree.Dev("ttyUSB0"), socatLink}));
  EXPECT_EQ(ScanPortNames(e.get(), tree.Root() + "/unplugged"), (std::vector<std::string>{tree.Dev("ttyUSB0")}));
}

TEST(PortDeadlinesTest, ReadLimits) {
  struct Case {
    PortTimeouts t;
    int n;
    std::optional<uint64_t> total;
    std::optional<uint64_t> interval;
    bool immediate;
  };
  // The total is multiplier × count + constant: 200×1+3000=3200 and 200×9+3000=4800. A zero leaves
  // that limit unset. Three times UINT32_MAX needs 64 bits. A maximal interval with zero totals
  // means return at once.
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
  // A default PortTimeouts writes 10 bytes within 10×500+5000 ms.
  EXPECT_EQ(ComputeWriteLimitMs(w, 10), 10u * 500u + 5000u);
  w.WriteTotalConstant = 0;
  w.WriteTotalMultiplier = 0;
  // With both write values zero, there is no write limit.
  EXPECT_EQ(ComputeWriteLimitMs(w, 10), std::nullopt);
}

TEST(PortDeadlinesTest, LineReadyChecksOnlyTheChosenHandshakes) {
  struct Case {
    uint32_t status;
    bool cts, dsr, ready;
  };
  // A line is ready unless a chosen handshake finds its signal missing; an unchosen signal is
  // ignored, so CTS alone with DSR chosen is not ready.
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
