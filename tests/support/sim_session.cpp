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
SimOptions Started(SimOptions o) { return o; }
}  // namespace

SimSession::SimSession(SimOptions options) : sim_(Started(options)) {
  sim_.start();
  port_.SetTimeouts(ShortTestTimeouts());
  port_.SetRtsCtsHandshake(false);
  port_.SetDtrDsrHandshake(false);
  port_.SetBaudRate(options.listenBaud);
  port_.SetPort(sim_.portPath());
  port_.Open();
  owner.SetModuleConnected(true);

  messages = std::make_unique<TShowMessageThread>(label, ui);
  TransferWorkerDeps eDeps{device, eeprom, transfer, owner, *messages, ui, controls, dialogs};
  TransferWorkerDeps pDeps{device, prom, transfer, owner, *messages, ui, controls, dialogs};
  workers = std::make_unique<TransferWorkerSet>(eDeps, pDeps,
                                                ExchangeWorkerDeps{&port_, owner, transfer, ui, controls});

  services_.line = LinkLine(&port_);
  services_.link = &link;
  services_.owner = &owner;
  services_.transfer = &transfer;
  services_.eeprom = &eeprom;
  services_.prom = &prom;
  workers->AttachTo(services_);
  services_.messages = messages.get();
  services_.dialogs = &dialogs;
  services_.waitBox = &waitBox;
  services_.ui = &ui;
  services_.controls = &controls;
  services_.autoRecode = [this] { return autoRecode.load(); };
  services_.freeCellValue = options.freeCell;
}

SimSession::~SimSession() {
  // Workers first (they may be mid-transfer on the port), then the rest.
  workers.reset();
  messages.reset();
  port_.Close();
  sim_.stop();
}
