#pragma once
// The main window as far as the pages need it, on a simulator session: real
// port, real workers, the module's own replies and memories.
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "editors/page_host.h"
#include "support/fake_page_host.h"
#include "support/sim_session.h"

class SimPageHost : public PageHost {
 public:
  explicit SimPageHost(SimOptions options = {}) : session(options) {}
  DeviceServices& services() override { return session.services(); }
  bool SetupMode() const override { return true; }
  bool ExpertMode() const override { return expert; }
  bool ActivationPending() const override { return pending; }
  void SetActivationPending(bool p) override { pending = p; }
  void SetLengthText(const QString&) override {}
  void RegisterLinkControl(QWidget*, std::function<bool()>) override {}
  void RegisterUserModeControl(QWidget*, UserModeAction) override {}
  QStringList PrintSequenceNames() const override { return {}; }
  QString PrintSequenceAt(int) const override { return {}; }
  DisplayConfigLists DisplayConfigs() const override { return displayConfigs; }
  QStringList LogotypeNames() const override { return {}; }
  QString LogotypeAt(int) const override { return {}; }
  QWidget* mainWindow() override { return &window; }

  // Bytes of the module's memory as it holds them now.
  std::string memory(char which, size_t address, size_t n) const {
    const std::vector<uint8_t> all = session.sim_.dump(which);
    if (address >= all.size()) return {};
    n = std::min(n, all.size() - address);
    return std::string(all.begin() + address, all.begin() + address + n);
  }
  // Everything the tool sent the module since the logs were last cleared,
  // once a command starting with prefix has been parsed.
  std::string sentAfter(const std::string& prefix) const {
    if (!session.sim_.waitForCommand(prefix, std::chrono::seconds(3))) return {};
    std::string bytes;
    for (const WireEvent& ev : session.sim_.wireLog())
      if (ev.direction == WireDirection::ToModule) bytes.append(ev.bytes.begin(), ev.bytes.end());
    return bytes;
  }

  struct AppFirst {
    AppFirst() { EnsureTestApp(); }
  } app;  // before any widget
  SimSession session;
  QWidget window;
  DisplayConfigLists displayConfigs;
  bool expert = false;
  bool pending = true;
};

// The configuration pages run in expert mode with no activation due.
class ConfigSimHost : public SimPageHost {
 public:
  explicit ConfigSimHost(SimOptions options = {}) : SimPageHost(options) {
    expert = true;
    pending = false;
  }
};
