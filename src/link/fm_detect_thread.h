#pragma once
// The search for the module across ports and speeds.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "link/link_owner.h"

class TRFPort;
class PortEnumerator;

enum class TDetectMode { dmStartUp, dmAllPorts, dmConfiguredPort };

// How a scan goes about it: the quick pass first (the tool's way), or only
// port by port with the configured time-outs (kept for comparison).
enum class ScanPasses { QuickThenFull, FullOnly };

// What the search reads from the Expert page when it starts.
struct DetectStartSettings {
  bool autoOnStart = true;     // "Automatická detekcia pri štarte"
  std::string port;            // selected item of StartPortCB; empty = none selected
  int baudIndex = 0;           // StartBaudCB: 0 -> 9600, 1 -> 57600, 2 -> 115200, other: unchanged
  std::string missingPort{};     // the settings' port when the list lacks it: named when nothing is selected
};

// The user-interface steps of the search. The implementation runs each step
// on the user-interface thread and returns when it is done.
class DetectUi {
 public:
  virtual ~DetectUi() = default;
  virtual DetectStartSettings StartSettings() = 0;
  // The connection menu's speed step: radio item and the FLASH page's speed
  // list. The search has already set the port's speed; setting it again is harmless.
  virtual void SetSpeed(int baud) = 0;
  virtual void ShowProbing(const std::string& port) = 0;
  // Several ports probed at once (the quick pass of a scan), in list order.
  virtual void ShowProbingPorts(const std::vector<std::string>& ports) {
    if (!ports.empty()) ShowProbing(ports.front());
  }
  virtual void ShowNotFound() = 0;
  // Right before ShowNotFound: the ports that exist but could not be opened
  // (no permission, held by another program), one text per port; empty when none.
  virtual void ShowPortProblems(const std::vector<std::string>& texts) { (void)texts; }
  virtual void ShowIdentity(const std::string& reply) = 0;
  virtual void ShowCardSerial(uint32_t serial) = 0;
  virtual void ShowConnected(const std::string& port) = 0;
};

// One search on its own thread. A scan first tries the last place (the
// start port and speed), then every port at once at each speed with short
// probe time-outs; only when that finds nothing (or meets a module slower
// than it assumes) does it search port by port with the configured time-outs.
// The one-port form probes its port once with the configured time-outs. Stop() asks it to stop; the destructor asks and joins.
// A stop ends any port wait at once (within a few ms); the search then takes no
// further user-interface step and clears DetectRunning. The constructor sets
// DetectRunning. The search holds the link (LinkOwner::BeginSearch) while it
// probes, and gives it back with its result before its last user-interface
// step; a link that is busy when the search starts ends it at once. Join() (and the destructor) must not run on the user-interface
// thread while a step may still be waiting for it: stop, then let the event
// loop run until DetectRunning is false, then join.
// Panel and label texts: detect_texts.h (PanelPortName, ProbingText, CardSerialText).
class FMDetectThread {
 public:
  FMDetectThread(TDetectMode mode, TRFPort& port, LinkOwner& owner, DetectUi& ui,
                 PortEnumerator* enumerator = nullptr,
                 ScanPasses passes = ScanPasses::QuickThenFull);
  ~FMDetectThread();
  void Stop();
  void Join();
  bool Running() const;
  std::string Reply() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};
