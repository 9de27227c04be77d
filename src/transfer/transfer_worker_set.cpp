/*
 * Owns the four transfer workers and the exchange worker, hands their addresses to the device
 * services, and shuts them down by asking every worker to stop before joining each in construction
 * order.
 */
#include "transfer/transfer_worker_set.h"

#include "transfer/device_services.h"

TransferWorkerSet::TransferWorkerSet(const TransferWorkerDeps& eeprom, const TransferWorkerDeps& prom,
                                     const ExchangeWorkerDeps& exchangeDeps)
    : writePackets(eeprom), readPackets(eeprom), readProm(prom), writeProm(prom), exchange(exchangeDeps) {}

TransferWorkerSet::~TransferWorkerSet() {
  // All asked first, so a busy worker does not hold up the others' stop.
  StopAll();
  JoinAll();
}

std::array<TransferWorker*, 4> TransferWorkerSet::inOrder() {
  // The exchange worker has its own type, so StopAll and JoinAll handle it after this array.
  return {&writePackets, &readPackets, &readProm, &writeProm};
}

void TransferWorkerSet::StopAll() {
  for (TransferWorker* w : inOrder()) w->Stop();
  exchange.Stop();
}

void TransferWorkerSet::JoinAll() {
  for (TransferWorker* w : inOrder()) w->Join();
  exchange.Join();
}

void TransferWorkerSet::AttachTo(DeviceServices& services) {
  services.writePackets = &writePackets;
  services.readPackets = &readPackets;
  services.readProm = &readProm;
  services.writeProm = &writeProm;
  services.exchange = &exchange;
}
