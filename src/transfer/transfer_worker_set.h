#pragma once
// The workers of the data module, created in its order (write and read of
// the configuration image, read and write of the fiscal memory, then the
// command-exchange worker), stopped together and joined in that order.
#include <array>

#include "transfer/exchange_worker.h"
#include "transfer/transfer_worker.h"

struct DeviceServices;

class TransferWorkerSet {
 public:
  // eeprom and prom name the image each pair of workers moves.
  TransferWorkerSet(const TransferWorkerDeps& eeprom, const TransferWorkerDeps& prom,
                    const ExchangeWorkerDeps& exchange);
  ~TransferWorkerSet();  // stops all, then joins in creation order
  TransferWorkerSet(const TransferWorkerSet&) = delete;
  TransferWorkerSet& operator=(const TransferWorkerSet&) = delete;

  void StopAll();  // cooperative: asks every worker to stop, returns at once
  void JoinAll();  // in creation order
  // Points the services' worker pointers at this set.
  void AttachTo(DeviceServices& services);

  TWritePacketsThread writePackets;
  TReadPacketsThread readPackets;
  TReadPromThread readProm;
  TWritePromThread writeProm;
  ExchangeWorker exchange;

 private:
  std::array<TransferWorker*, 4> inOrder();
};
