#pragma once
// Opening, switching and closing the serial line, as jobs for the exchange
// worker: whoever holds the link (the FLASH page) changes the line through
// them, so the change never races a read and the window never waits on a
// driver call.
#include <optional>
#include <string>

#include "transfer/exchange_worker.h"

// Opens the line under its current name and speed; true when it is open.
PortJob OpenLineJob();
// Moves the line to the port named, at baud when given (reopening it there);
// true when it is open.
PortJob ReopenLineJob(std::string portName, std::optional<int> baud = std::nullopt);
// Closes the line; always true.
PortJob CloseLineJob();

// Writes bytes as they are (typed into the terminal); true when all went out.
bool WriteLineBytes(TRFPort& port, const std::string& bytes);
