/*
 * Builds the report exchanges the worker runs: a copy request that purges stale input and waits
 * for a non-zero byte, the single-ACK test, and a text-query job reading a fixed head and then an
 * optional rest.
 */
#include "reports/report_jobs.h"

#include <utility>

#include "link/thread_stop.h"
#include "transfer/exchange_jobs.h"

CommandExchange CopyRequestExchange(std::string request, int waitMs) {
  CommandExchange x;
  x.send = std::move(request);
  x.purgeInput = true;
  x.reply = ReplyRule::FirstNonZero;
  x.waitMs = waitMs;
  return x;
}

bool CopyAnswerFound(const ExchangeAnswer& answer) {
  return answer.ok() && answer.reply.size() == 1 && answer.reply[0] == kCopyAck;
}

PortJob TextQueryJob(TextQuery query, std::shared_ptr<TextReplyParts> out) {
  return ExchangeJob([query, out](const Exchanger& run) {
    const ExchangeAnswer head = run(SendAndRead(TextQueryCommand(query), ReplyRule::Exactly, kTextReplyPrefix));
    if (!head.ok() || head.reply.size() != kTextReplyPrefix) return false;
    out->prefix = head.reply;
    out->rest.clear();
    // A one-byte probe with an empty send ends the reply empty instead of waiting out a long read
    // sized for the whole rest.
    const ExchangeAnswer first = run(SendAndRead({}, ReplyRule::UpTo, 1));
    if (first.status == ExchangeStatus::Stopped) return false;
    if (first.reply.size() == 1) {
      // The probe already used one byte of the limit: for Info, 1 + 999 = 1000.
      const ExchangeAnswer more = run(SendAndRead({}, ReplyRule::UpTo, TextQueryRestLimit(query) - 1));
      if (more.status == ExchangeStatus::Stopped) return false;
      out->rest = first.reply + more.reply;
    }
    return !CurrentThreadStopRequested();
  });
}
