#pragma once
// The four workers of the data module, created in its order (write and read
// of the configuration image, then read and write of the fiscal memory),
// stopped together and joined in that order.
#include <array>

#include "transfer/transfer_worker.h"

struct DeviceServices;

class TransferWorkerSet {
 public:
  // eeprom and prom name the image each pair of workers moves.
  TransferWorkerSet(const TransferWorkerDeps& eeprom, const TransferWorkerDeps& prom);
  ~TransferWorkerSet();  // stops all, then joins in creation order
  TransferWorkerSet(const TransferWorkerSet&) = delete;
  TransferWorkerSet& operator=(const TransferWorkerSet&) = delete;

  void StopAll();  // cooperative: asks every worker to stop, returns at once
  void JoinAll();  // in creation order
  // Points the services' four worker pointers at this set.
  void AttachTo(DeviceServices& services);

  TWritePacketsThread writePackets;
  TReadPacketsThread readPackets;
  TReadPromThread readProm;
  TWritePromThread writeProm;

 private:
  std::array<TransferWorker*, 4> inOrder();
};
