#pragma once
// Jobs built from what a page knows: exchange descriptions and block reads.
// The port stays down here; a page's job body talks through an Exchanger or
// a BlockDevice and never sees it.
#include <functional>
#include <memory>
#include <vector>

#include "transfer/command_exchange.h"
#include "transfer/exchange_worker.h"

class BlockDevice;

// Runs one exchange on the job's port, as RunExchange does.
using Exchanger = std::function<ExchangeAnswer(const CommandExchange&)>;

// A job whose body talks through exchanges; true when the body says so.
PortJob ExchangeJob(std::function<bool(const Exchanger&)> body);

// The exchanges in order, every answer kept in *answers. It stops after a
// Stopped answer and, with stopAtFailure, after any answer that is not Ok
// (a command sent in parts). The job itself always succeeds: the answers say
// how it went.
PortJob ExchangeListJob(std::vector<CommandExchange> exchanges, std::shared_ptr<std::vector<ExchangeAnswer>> answers,
                        bool stopAtFailure);

// A job whose body reads and writes blocks (BlockRead / BlockWrite on the port).
PortJob BlockJob(std::function<bool(BlockDevice&)> body);
