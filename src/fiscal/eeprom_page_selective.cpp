// "Zapíš vybrané" of the compare list: only the fields the user checked go
// from the compared file to the module, each block that holds them read again
// just before, so that a neighbouring field keeps what the module holds.
#include <algorithm>

#include "fiscal/eeprom_page.h"
#include "fiscal/image_compare_list.h"
#include "model/backup_name.h"
#include "model/selective_restore.h"
#include "transfer/device_services.h"
#include "transfer/dialogs.h"
#include "transfer/image_backup.h"
#include "transfer/setup_commands.h"
#include "transfer/show_message_thread.h"
#include "transfer/transfer_texts.h"

#include <QPushButton>

namespace {

const char* const kWrongPasswordText = "Nesprávne zadané heslo !";

}  // namespace

void EepromPage::updateWriteChosen() {
  compareList->writeChosenButton()->setEnabled(connected() && compareFile_ &&
                                           !compareList->ChosenNames().empty());
}

void EepromPage::BtnCompareWriteClick() {
  if (!compareFile_ || !connected()) return;
  DeviceServices& s = services();
  std::string unknown;
  const auto fields = FindCompareFields(compareList->ChosenNames(), &unknown);
  if (!fields || fields->empty()) return;

  const auto password = s.dialogs->password();
  if (!password) return;
  if (!IsImagePassword(*password)) {
    s.dialogs->message(DialogIcon::Warning, std::string(), kWrongPasswordText, kCancel);
    return;
  }
  if (!backupBefore(kBackupBeforeSelective)) return;

  const std::vector<uint16_t> blocks = BlocksHolding(*fields);
  const std::vector<uint16_t> written = writeChosenBlocks(*fields, *password);
  const bool whole = written == blocks;
  // Whatever happened, the list shows what the module holds now.
  const MemoryImage file = *compareFile_;
  showComparison(file, compareFileName_);
  if (whole) {
    s.messages->ShowInfo(kWriteOkText);
    return;
  }
  s.messages->ShowError(kWriteErrorText);
  s.dialogs->message(DialogIcon::Error, std::string(),
                     std::string(kWriteErrorText) + "\n" + WrittenFieldsText(*fields, written), kOk);
}

std::vector<uint16_t> EepromPage::writeChosenBlocks(const std::vector<CompareField>& fields,
                                                    const std::string& password) {
  DeviceServices& s = services();
  const std::vector<uint8_t> kept = s.eeprom->bytes();
  const std::vector<uint16_t> blocks = BlocksHolding(fields);
  std::vector<uint16_t> written;
  bool read = true;
  for (const AddressRange& run : BlockRuns(blocks)) {
    if (!(read = readRange(run.first, run.last))) break;
  }
  // Without the unlock the module would refuse every block.
  if (read && !sendCommand(ServicePasswordCommand(password))) read = false;
  if (read) {
    PutFields(*s.eeprom, *compareFile_, fields);
    for (const uint16_t b : blocks) {
      const size_t first = size_t{b} * kBlockSize;
      if (!writeAndWait(first, first + kBlockSize)) break;
      written.push_back(b);
    }
  }
  // The pages keep what they had, but for the blocks the module now holds as written.
  const std::vector<uint8_t> module = s.eeprom->bytes();
  s.eeprom->bytes() = kept;
  for (const uint16_t b : written) {
    const size_t first = size_t{b} * kBlockSize;
    std::copy(module.begin() + static_cast<std::ptrdiff_t>(first),
              module.begin() + static_cast<std::ptrdiff_t>(first + kBlockSize),
              s.eeprom->bytes().begin() + static_cast<std::ptrdiff_t>(first));
  }
  return written;
}
