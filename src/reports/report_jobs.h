#pragma once
// The exchanges of "Uzávierky" as the exchange worker runs them.
#include <memory>
#include <string>

#include "reports/copy_request.h"
#include "reports/report_menu.h"
#include "transfer/command_exchange.h"
#include "transfer/exchange_worker.h"

// A copy request: stale input is dropped first, then single bytes are read
// until one is not 0x00, for up to waitMs (a minute) after the request went out.
CommandExchange CopyRequestExchange(std::string request, int waitMs);
// True when the module answered ACK (it prints the copy).
bool CopyAnswerFound(const ExchangeAnswer& answer);

// What a text query brought back.
struct TextReplyParts {
  std::string prefix;  // exactly kTextReplyPrefix bytes
  std::string rest;    // up to TextQueryRestLimit bytes, possibly none
};

// ESC I / ESC Q: the command, its ten first bytes, then the rest. Bytes already
// waiting count as the start of the reply (no purge). The job fails when the
// command did not go out whole or the ten bytes did not all come. The rest
// follows the first ten directly; when its first byte does not come within the
// port's one-byte wait the rest is empty: a read sized for the whole rest would
// wait its full time-out first (minutes for the last document).
PortJob TextQueryJob(TextQuery query, std::shared_ptr<TextReplyParts> out);
