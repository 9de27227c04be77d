// The electronic journal's header records and document texts, fed with any bytes: a header
// decoded from a record of any length, the text range it names cut into blocks, the bytes
// of each block taken into the text, and the text turned into lines and recoded; and the
// same bytes as a journal cache file. Nothing may crash, loop without end or reach outside
// the block, and a cache taken in must write back to the very same bytes.
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/journal_cache_format.h"
#include "model/text_packing.h"
#include "model/journal_header.h"
#include "model/journal_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  const std::span<const uint8_t> bytes(data, size);
  const JournalHeader header = DecodeJournalHeader(bytes.first(std::min<size_t>(size, 256)));
  (void)journal::BlockAddressOfRecord(header.number);

  // The header's own text range, and the bytes after the record as the blocks of that text.
  const std::span<const uint8_t> rest = size > 256 ? bytes.subspan(256) : std::span<const uint8_t>();
  std::string collected;
  if (const auto range = journal::TextBlocksOf(header.textStart, header.textEnd)) {
    if (range->count == 0 || range->count > journal::kMaxTextBlocks) std::abort();
    uint8_t block[512] = {};
    const size_t n = std::min<size_t>(rest.size(), sizeof block);
    std::copy(rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(n), block);
    // The first and the last block are where the range is cut.
    for (const uint32_t j : {uint32_t{0}, range->count - 1}) {
      const std::span<const uint8_t> part = journal::TextBytesInBlock(*range, range->blockAddress(j), block);
      if (part.size() > sizeof block || (!part.empty() && (part.data() < block || part.data() + part.size() > block + 512)))
        std::abort();
      collected += BytesToText(part);
    }
  }
  collected += BytesToText(rest);
  const std::string lines = journal::TextLines(collected);
  (void)journal::TextFromDeviceCodePage(lines, true);
  (void)journal::TextFromDeviceCodePage(std::string_view(reinterpret_cast<const char*>(data), size), true);
  if (const auto cache = journal::DecodeJournalCache(bytes)) {
    const std::vector<uint8_t> again = journal::EncodeJournalCache(*cache);
    if (!std::equal(again.begin(), again.end(), bytes.begin(), bytes.end())) std::abort();
  }
  return 0;
}
