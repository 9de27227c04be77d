#include "firmware/flash_progress.h"

#include <algorithm>

QString FlashProgressText(size_t sent, size_t total, int64_t elapsedMs) {
  if (sent == 0 || elapsedMs <= 0) return {};
  const double rate = static_cast<double>(sent) * 1000.0 / static_cast<double>(elapsedMs);
  const size_t left = total > sent ? total - sent : 0;
  const long long seconds = static_cast<long long>(static_cast<double>(left) / rate + 0.5);
  return QStringLiteral("%1 B/s, zostáva %2:%3")
      .arg(static_cast<long long>(rate + 0.5))
      .arg(seconds / 60)
      .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString FlashRateText(size_t sent, int64_t elapsedMs) {
  if (sent == 0 || elapsedMs < 0) return {};
  // A run shorter than the clock's step (a simulated line) still ends with a
  // figure: the rate it at least reached.
  elapsedMs = std::max<int64_t>(elapsedMs, 1);
  const double rate = static_cast<double>(sent) * 1000.0 / static_cast<double>(elapsedMs);
  return QStringLiteral("%1 B/s").arg(static_cast<long long>(rate + 0.5));
}
