#include "transfer/prom_record_write.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "model/memory_image.h"
#include "model/prom_layout.h"
#include "transfer/device_services.h"
#include "transfer/dialogs.h"
#include "transfer/transfer_worker.h"
#include "transfer/wait_box.h"

namespace {

// Starts the transfer and waits for it in the wait box; true on success.
bool Run(TransferWorker& worker, WaitBox& waitBox, size_t first, size_t last) {
  worker.StartTransfer(first, last);
  return waitBox.ShowModal() == TransferResult::Success;
}

}  // namespace

PromRecordResult PromRecordWrite(DeviceServices& s, size_t first, size_t last,
                                 const std::function<void(MemoryImage& prom)>& fill, size_t compareCount,
                                 const std::function<void()>& retry, bool acceptValid) {
  if (!s.prom || !s.readProm || !s.writeProm || !s.waitBox || !s.dialogs) return PromRecordResult::ReadFailed;
  MemoryImage& image = *s.prom;
  if (first >= last || last > image.size()) return PromRecordResult::ReadFailed;

  if (!Run(*s.readProm, *s.waitBox, first, last)) return PromRecordResult::ReadFailed;

  const uint8_t marker = image[first];
  const bool isFree = marker == s.freeCellValue;
  if (!isFree && !(acceptValid && marker == prom::MarkerValid)) return PromRecordResult::NotWritable;

  if (fill) fill(image);
  image[first] = prom::MarkerValid;
  if (!Run(*s.writeProm, *s.waitBox, first, last)) return PromRecordResult::WriteFailed;

  // The compared bytes may run past last (the header compares its whole
  // block-aligned record), never past the image.
  const size_t count = std::min(compareCount, image.size() - first);
  const std::vector<uint8_t> written(image.data() + first, image.data() + first + count);
  if (!Run(*s.readProm, *s.waitBox, first, last)) return PromRecordResult::VerifyReadFailed;
  if (std::equal(written.begin(), written.end(), image.data() + first)) return PromRecordResult::Written;

  // The image now holds what the module returned; mark the slot as spent.
  image[first] = prom::MarkerInvalid;
  if (!Run(*s.writeProm, *s.waitBox, first, last)) return PromRecordResult::InvalidateFailed;

  if (s.dialogs->message(DialogIcon::Warning, "KR5100", kPromRetryQuestion, kYes | kAbort) != kYes)
    return PromRecordResult::VerifyFailed;
  if (retry) retry();
  return PromRecordResult::Retried;
}
