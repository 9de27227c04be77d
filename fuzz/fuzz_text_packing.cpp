// Text packing, fed with any record and any text. Besides not crashing it checks the round
// trip the editor pages rely on: a record unpacked, shown (with or without recoding) and packed
// back holds the same bytes up to its terminator; and packing never writes past the record nor
// touches it when it fails.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "model/code_page.h"
#include "model/text_packing.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

void recordRoundTrip(std::span<const uint8_t> record, uint8_t terminator, bool recode) {
  const std::string text =
      terminator == kEtx ? EtxRecordToText(record) : ZeroRecordToText(record);
  const std::optional<std::string> device =
      ToDeviceCodePageWhole(FromDeviceCodePageEscaped(text, recode), recode);
  check(device.has_value());
  std::vector<uint8_t> back(record.size(), 0xEE);
  const bool packed = terminator == kEtx ? TextToEtxRecord(*device, back) : TextToZeroRecord(*device, back);
  size_t end = 0;
  while (end < record.size() && record[end] != terminator) ++end;
  if (end == record.size()) {
    // No terminator: W bytes do not fit beside one, and nothing is cut.
    check(!packed);
    for (uint8_t b : back) check(b == 0xEE);
  } else {
    check(packed);
    check(std::equal(record.begin(), record.begin() + static_cast<long>(end) + 1, back.begin()));
  }
}

void packAnyText(std::string_view text, size_t width) {
  std::vector<uint8_t> area(width + 8, 0xEE);
  std::span<uint8_t> record(area.data(), width);
  uint16_t count = 0;
  const bool ok = TextToEtxRecordCounted(text, record, &count);
  for (size_t i = width; i < area.size(); ++i) check(area[i] == 0xEE);
  const std::optional<size_t> length = PackedLength(text);
  check(ok == (length && *length < width));
  if (!ok) {
    for (size_t i = 0; i < width; ++i) check(area[i] == 0xEE);
    return;
  }
  check(count == *length);
  check(count < width && area[count] == kEtx);
  (void)TextToZeroRecord(text, record);
  (void)TextToMemoLines(text);
  (void)ToDeviceCodePage(text, true);
  (void)FromDeviceCodePage(text, true);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > 4096) return 0;
  const bool recode = data[0] & 1;
  const size_t width = 1 + data[1] % 64;
  const std::span<const uint8_t> rest(data + 2, size - 2);
  if (!rest.empty()) {
    recordRoundTrip(rest, kEtx, recode);
    recordRoundTrip(rest, 0, recode);
  }
  (void)BytesToText(rest);
  packAnyText(std::string_view(reinterpret_cast<const char*>(rest.data()), rest.size()), width);
  return 0;
}
