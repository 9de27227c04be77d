/*
 * Builds the status lines for the journal listing. The progress line shows the next block counted
 * from 1, and adds a rate and a time left once a rate is known. A summary line is built when the
 * listing ends.
 */
#include "service/journal_list_texts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

std::string Duration(double seconds) {
  // Negative times become zero and the count is rounded to whole seconds. For example, 13866.4 s
  // gives "3:51:06".
  const long s = std::lround(std::max(0.0, seconds));
  char text[32];
  std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", s / 3600, (s / 60) % 60, s % 60);
  return text;
}

}  // namespace

std::string JournalListProgressText(const JournalListProgress& p) {
  // nextBlock counts from zero, so block 0 is shown as "blok 1".
  std::string text = "Zoznam dokladov: blok " + std::to_string(p.nextBlock + 1);
  if (p.blocksPerSecond > 0) {
    char rate[32];
    // The decimal comma, as the module's own texts write amounts.
    std::snprintf(rate, sizeof rate, "%.1f", p.blocksPerSecond);
    for (char* c = rate; *c; ++c)
      if (*c == '.') *c = ',';
    text += std::string(", ") + rate + " blokov/s, zostáva najviac " + Duration(p.secondsLeftAtMost);
  }
  return text;
}

std::string JournalListDoneText(size_t rows, uint32_t blocksRead) {
  return "Zoznam dokladov: " + std::to_string(rows) + " (prečítaných blokov: " + std::to_string(blocksRead) + ")";
}
