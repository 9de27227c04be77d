#include "transfer/prom_record_write.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "model/memory_image.h"
#include "model/prom_layout.h"
#include "transfer/device_services.h"
#include "transfer/dialogs.h"
#include "transfer/transfer_worker.h"
#include "transfer/wait_box.h"

namespace {

// Starts the transfer and waits for it in the wait box; true on success.
bool RunTransfer(TransferWorker& worker, WaitBox& waitBox, size_t first, size_t last) {
  worker.StartTransfer(first, last);
  return waitBox.ShowModal() == TransferResult::Success;
}

// What the module holds after a failed step, judged from a fresh read.
enum class Found { Intended, Free, Invalid, Unsure };

class RecordWrite {
 public:
  RecordWrite(DeviceServices& s, const PromRecordSpec& r) : s_(s), r_(r), image_(*s.prom) {}

  PromRecordResult Run() {
    if (!read()) return PromRecordResult::ReadFailed;
    const uint8_t marker = image_[r_.first];
    const bool isFree = marker == s_.freeCellValue;
    const bool isValid = marker == prom::MarkerValid;
    if (!isFree && !(r_.acceptValid && isValid)) {
      error(isValid ? kPromAlreadyWrittenText : kPromSpentText);
      return PromRecordResult::NotWritable;
    }
    if (r_.confirm && !r_.confirm(isValid && !isFree)) return PromRecordResult::Declined;

    if (r_.fill) r_.fill(image_);
    image_[r_.first] = prom::MarkerValid;
    intended_.assign(image_.data() + compareFirst(), image_.data() + compareEnd());
    if (!write()) return afterFailure(readBack());

    if (!read()) return afterFailure(Found::Unsure);
    if (matches()) return PromRecordResult::Written;

    // The image now holds what the module returned; mark the slot as spent.
    // Whether that write went through or not, the read-back tells what the slot is now.
    image_[r_.first] = prom::MarkerInvalid;
    write();
    return afterFailure(readBack());
  }

 private:
  size_t compareFirst() const { return std::min(r_.compareFirst, image_.size()); }
  size_t compareEnd() const { return std::min(r_.compareFirst + r_.compareCount, image_.size()); }
  bool read() { return RunTransfer(*s_.readProm, *s_.waitBox, r_.first, r_.last); }
  bool write() { return RunTransfer(*s_.writeProm, *s_.waitBox, r_.first, r_.last); }
  bool matches() const { return std::equal(intended_.begin(), intended_.end(), image_.data() + compareFirst()); }

  Found readBack() {
    if (!read()) return Found::Unsure;
    if (matches()) return Found::Intended;
    const uint8_t marker = image_[r_.first];
    if (marker == prom::MarkerValid) return Found::Unsure;  // valid over data that is not ours
    if (marker == s_.freeCellValue) return Found::Free;
    return Found::Invalid;
  }

  PromRecordResult afterFailure(Found found) {
    switch (found) {
      case Found::Intended:
        return PromRecordResult::Written;  // a lost acknowledgement: the read-back shows it whole
      case Found::Invalid:
        error(std::string(kPromVerifyFailedText) + "\n" + kPromMarkedInvalidText);
        return PromRecordResult::VerifyFailed;
      case Found::Unsure:
        error(kPromPartlyWrittenText);
        return PromRecordResult::Unsure;
      case Found::Free:
        break;
    }
    // The marker never went out: the same slot can still take the record.
    if (!r_.retry) {
      error(kPromStillFreeText);
      return PromRecordResult::NotWritten;
    }
    const DialogButton answer =
        s_.dialogs->message(DialogIcon::Warning, std::string(),
                            std::string(kPromStillFreeText) + "\n" + kPromRetryFreeQuestion,
                            kYes | kNo | DefaultIs(kNo));
    if (answer != kYes) return PromRecordResult::NotWritten;
    r_.retry();
    return PromRecordResult::Retried;
  }

  void error(const std::string& text) { s_.dialogs->message(DialogIcon::Error, std::string(), text, kOk); }

  DeviceServices& s_;
  const PromRecordSpec& r_;
  MemoryImage& image_;
  std::vector<uint8_t> intended_;
};

}  // namespace

PromRecordResult PromRecordWrite(DeviceServices& s, const PromRecordSpec& r) {
  if (!s.prom || !s.readProm || !s.writeProm || !s.waitBox || !s.dialogs) return PromRecordResult::ReadFailed;
  if (r.first >= r.last || r.last > s.prom->size()) return PromRecordResult::ReadFailed;
  return RecordWrite(s, r).Run();
}
