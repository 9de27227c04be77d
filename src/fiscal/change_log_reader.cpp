/*
 * Reads pieces until one reports fewer than kChangeLogPiece bytes or maxBytes is reached, keeping
 * only the bytes each read reports.
 */
#include "fiscal/change_log_reader.h"

#include <algorithm>

std::string ReadChangeLog(const std::function<int(std::string&, int)>& readPiece, size_t maxBytes) {
  std::string log;
  while (log.size() < maxBytes) {
    const int want = static_cast<int>(std::min<size_t>(kChangeLogPiece, maxBytes - log.size()));
    std::string piece;
    const int n = readPiece(piece, want);
    // A negative count adds nothing.
    const size_t got = std::min(piece.size(), static_cast<size_t>(std::max(n, 0)));
    log.append(piece, 0, got);
    if (n != kChangeLogPiece) break;
  }
  return log;
}
