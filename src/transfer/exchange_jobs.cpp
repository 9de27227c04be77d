/*
 * Wraps page-level bodies as port jobs for the exchange worker. Each wrapper captures its body by
 * move and, when the worker calls it, builds a view of the port (an Exchanger or a
 * PortBlockDevice) that lasts only for that call.
 */
#include "transfer/exchange_jobs.h"

#include <utility>

#include "link/block_protocol.h"
#include "link/trf_port.h"

PortJob ExchangeJob(std::function<bool(const Exchanger&)> body) {
  return [body = std::move(body)](TRFPort& port) {
    // Captures the port by reference, so the Exchanger is valid only while body runs inside this
    // job.
    const Exchanger run = [&port](const CommandExchange& x) { return RunExchange(port, x); };
    return body(run);
  };
}

PortJob ExchangeListJob(std::vector<CommandExchange> exchanges, std::shared_ptr<std::vector<ExchangeAnswer>> answers,
                        bool stopAtFailure) {
  // The answers vector is shared with the page, which reads it once the wait box returns; answers
  // are appended, so any earlier contents stay ahead of this run's.
  return [xs = std::move(exchanges), answers, stopAtFailure](TRFPort& port) {
    for (const CommandExchange& x : xs) {
      answers->push_back(RunExchange(port, x));
      const ExchangeStatus status = answers->back().status;
      // A Stopped answer always ends the list. Other failures end it only with stopAtFailure, so
      // with it off a failed exchange is followed by the rest.
      if (status == ExchangeStatus::Stopped || (stopAtFailure && status != ExchangeStatus::Ok)) break;
    }
    return true;
  };
}

PortJob BlockJob(std::function<bool(BlockDevice&)> body) {
  return [body = std::move(body)](TRFPort& port) {
    // A fresh device over the same port for each run of the job.
    PortBlockDevice device(port);
    return body(device);
  };
}
