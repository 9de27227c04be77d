/*
 * Port jobs that open, move and close the serial line, plus a raw write that runs inside some
 * other job.
 */
#include "transfer/line_jobs.h"

#include <utility>

#include "link/trf_port.h"
#include "transfer/command_exchange.h"

PortJob OpenLineJob() {
  return [](TRFPort& port) {
    port.Open();
    return port.Connected();
  };
}

PortJob ReopenLineJob(std::string portName, std::optional<int> baud) {
  return [name = std::move(portName), baud](TRFPort& port) {
    // The speed is set before the port is switched and opened, so the line opens at the new speed.
    if (baud) port.SetBaudRate(*baud);
    port.SetPort(name);
    port.Open();
    return port.Connected();
  };
}

PortJob CloseLineJob() {
  return [](TRFPort& port) {
    port.Close();
    // Closing is never reported as a failure.
    return true;
  };
}

bool WriteLineBytes(TRFPort& port, const std::string& bytes) { return RunExchange(port, SendOnly(bytes)).ok(); }
