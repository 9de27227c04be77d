#include "support/sim_session.h"

PortTimeouts ShortTestTimeouts() {
  PortTimeouts t;
  t.ReadInterval = 100;
  t.ReadTotalConstant = 300;
  t.ReadTotalMultiplier = 5;
  t.WriteTotalMultiplier = 5;
  t.WriteTotalConstant = 1000;
  return t;
}

namespace {
// The simulator is listening before the core opens its port on it.
ModuleSimulator& Started(ModuleSimulator& sim) {
  sim.start();
  return sim;
}

DeviceCoreParts Parts(SimSession& s, ModuleSimulator& sim, const SimOptions& options) {
  DeviceCoreParts parts{s.ui, s.controls, s.dialogs};
  parts.label = &s.label;
  parts.waitBox = &s.waitBox;  // a member built after the core: only its address is kept
  parts.autoRecode = [&s] { return s.autoRecode.load(); };
  parts.freeCellValue = options.freeCell;
  parts.port.timeouts = ShortTestTimeouts();
  parts.port.rtsCts = false;
  parts.port.dtrDsr = false;
  parts.port.baud = options.listenBaud;
  parts.port.openPath = Started(sim).portPath();
  return parts;
}
}  // namespace

SimSession::SimSession(SimOptions options)
    : sim_(options),
      core(Parts(*this, sim_, options)),
      port_(core.port()),
      link(core.linkFlags()),
      owner(core.linkOwner()),
      transfer(core.transferFlags()),
      eeprom(core.eepromImage()),
      prom(core.promImage()),
      messages(core.messageThread()),
      workers(&core.workers()) {
  owner.SetModuleConnected(true);
}

SimSession::~SimSession() {
  // The core has gone (workers, message thread, port) before the simulator stops.
}
