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
  link.ConnectionState.store(true, std::memory_order_release);

  messages = std::make_unique<TShowMessageThread>(label, ui);
  TransferWorkerDeps eDeps{device, eeprom, transfer, link, *messages, ui, controls, dialogs};
  TransferWorkerDeps pDeps{device, prom, transfer, link, *messages, ui, controls, dialogs};
  writePackets = std::make_unique<TWritePacketsThread>(eDeps);
  readPackets = std::make_unique<TReadPacketsThread>(eDeps);
  readProm = std::make_unique<TReadPromThread>(pDeps);
  writeProm = std::make_unique<TWritePromThread>(pDeps);

  services_.port = &port_;
  services_.link = &link;
  services_.transfer = &transfer;
  services_.eeprom = &eeprom;
  services_.prom = &prom;
  services_.readPackets = readPackets.get();
  services_.writePackets = writePackets.get();
  services_.readProm = readProm.get();
  services_.writeProm = writeProm.get();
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
  for (TransferWorker* w : {static_cast<TransferWorker*>(writePackets.get()),
                            static_cast<TransferWorker*>(readPackets.get()),
                            static_cast<TransferWorker*>(readProm.get()),
                            static_cast<TransferWorker*>(writeProm.get())})
    if (w) w->Stop();
  writePackets.reset();
  readPackets.reset();
  readProm.reset();
  writeProm.reset();
  messages.reset();
  port_.Close();
  sim_.stop();
}
