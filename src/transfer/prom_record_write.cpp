#include "transfer/prom_record_write.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "model/memory_image.h"
#include "transfer/device_services.h"
#include "transfer/dialogs.h"
#include "transfer/transfer_worker.h"
#include "transfer/wait_box.h"

namespace {

constexpr uint8_t kMarkerValid = 0xAA;
constexpr uint8_t kMarkerInvalid = 0x1A;

// Starts the transfer and waits for it in the wait box; true on success.
bool Run(TransferWorker& worker, WaitBox& waitBox, size_t first, size_t last) {
  worker.StartTransfer(first, last);
  return waitBox.ShowModal() == 1;
}

}  // namespace

PromRecordResult PromRecordWrite(DeviceServices& s, size_t first, size_t last,
                                 const std::function<void(MemoryImage& prom)>& fill, size_t compareCount,
                                 const std::function<void()>& retry, bool acceptValid) {
  if (!s.prom || !s.readProm || !s.writeProm || !s.waitBox || !s.dialogs) return PromRecordResult::ReadFailed;
  MemoryImage& prom = *s.prom;
  if (first >= last || last > prom.size()) return PromRecordResult::ReadFailed;

  if (!Run(*s.readProm, *s.waitBox, first, last)) return PromRecordResult::ReadFailed;

  const uint8_t marker = prom[first];
  const bool isFree = marker == s.freeCellValue;
  if (!isFree && !(acceptValid && marker == kMarkerValid)) return PromRecordResult::NotWritable;

  if (fill) fill(prom);
  prom[first] = kMarkerValid;
  if (!Run(*s.writeProm, *s.waitBox, first, last)) return PromRecordResult::WriteFailed;

  // The compared bytes may run past last (the header compares its whole
  // block-aligned record), never past the image.
  const size_t count = std::min(compareCount, prom.size() - first);
  const std::vector<uint8_t> written(prom.data() + first, prom.data() + first + count);
  if (!Run(*s.readProm, *s.waitBox, first, last)) return PromRecordResult::VerifyReadFailed;
  if (std::equal(written.begin(), written.end(), prom.data() + first)) return PromRecordResult::Written;

  // The image now holds what the module returned; mark the slot as spent.
  prom[first] = kMarkerInvalid;
  if (!Run(*s.writeProm, *s.waitBox, first, last)) return PromRecordResult::InvalidateFailed;

  if (s.dialogs->message(DialogIcon::Warning, "KR5100", kPromRetryQuestion, kYes | kAbort) != kYes)
    return PromRecordResult::VerifyFailed;
  if (retry) retry();
  return PromRecordResult::Retried;
}
