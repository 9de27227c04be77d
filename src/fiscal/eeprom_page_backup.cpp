// The automatic backup the "Eeprom" page takes before it overwrites what the
// module holds (an image file written, the master reset).
#include <algorithm>

#include "fiscal/backup_folder.h"
#include "fiscal/eeprom_page.h"
#include "model/prom_layout.h"
#include "model/shown_text.h"
#include "service/backup_store.h"
#include "service/module_identity.h"
#include "transfer/device_services.h"
#include "transfer/dialogs.h"
#include "transfer/image_backup.h"
#include "transfer/setup_commands.h"
#include "transfer/setup_decode.h"
#include "transfer/show_message_thread.h"

namespace {

const char* const kBackupQuestion = "Zálohu sa nepodarilo vytvoriť. Pokračovať bez zálohy?";
const char* const kLinkLostText = "Záloha zlyhala, FM neodpovedá. Do FM sa nič nezapísalo.";

}  // namespace

std::optional<BackupSidecar> EepromPage::readModuleFacts() {
  const auto answers =
      exchanges({FirmwareVersionExchange(), CardSerialExchange(), FiscalSerialExchange()}, /*stopAtFailure=*/false);
  if (!answers || answers->size() != 3) return std::nullopt;
  const ExchangeAnswer& version = (*answers)[0];
  const ExchangeAnswer& card = (*answers)[1];
  const ExchangeAnswer& serial = (*answers)[2];
  // Without its whole serial the module could be taken for another one.
  if (version.status == ExchangeStatus::WriteFailed || serial.status != ExchangeStatus::Ok) return std::nullopt;

  BackupSidecar facts;
  facts.firmware = OneLineText(FlashVersionText(version.reply));
  facts.cardSerial = CardSerialIfComplete(reinterpret_cast<const uint8_t*>(card.reply.data()), card.reply.size());
  facts.fiscalSerial = FiscalSerialReplyText(serial.reply);
  facts.tool = ToolVersionText();

  // The activation record; the pages keep the fiscal-memory image they had.
  DeviceServices& s = services();
  const std::vector<uint8_t> kept = s.prom->bytes();
  const bool read = readRangeWith(s.readProm, prom::kIdentificationRange.first, prom::kIdentificationRange.last);
  if (read) facts.activation = ActivationText(prom::ReadActivationState(*s.prom, s.freeCellValue));
  s.prom->bytes() = kept;
  if (!read) return std::nullopt;
  return facts;
}

std::optional<MemoryImage> EepromPage::readModuleImage() {
  DeviceServices& s = services();
  const std::vector<uint8_t> kept = s.eeprom->bytes();
  // Only what the module sent: the bytes no block covers stay zero, as in a
  // backup of a fresh start.
  std::fill(s.eeprom->bytes().begin(), s.eeprom->bytes().end(), 0);
  const bool read = readRange(kBackupRead.first, kBackupRead.last);
  MemoryImage module(kEepromImageSize);
  module.bytes() = s.eeprom->bytes();
  s.eeprom->bytes() = kept;
  if (!read) return std::nullopt;
  return module;
}

bool EepromPage::backupBefore(std::string_view operation, std::optional<BackupSidecar> facts) {
  DeviceServices& s = services();
  if (!facts) facts = readModuleFacts();
  std::optional<MemoryImage> image;
  if (facts) image = readModuleImage();

  std::string question = kBackupQuestion;
  if (image) {
    facts->operation = std::string(operation);
    facts->taken = clock().LocalNow();
    const std::string folder = AutomaticBackupFolder().toStdString();
    const SavedBackup saved = SaveBackup(folder, *facts, *image);
    if (saved.ok) {
      lastBackup_ = saved.imagePath;
      s.messages->ShowInfo("Záloha: " + saved.imagePath);
      return true;
    }
    question = "Zálohu sa nepodarilo vytvoriť (priečinok " + folder + " sa nedá zapísať). Pokračovať bez zálohy?";
  } else if (!connected()) {
    // The adapter is gone: nothing may follow, whatever the answer would be.
    s.messages->ShowError(kLinkLostText);
    return false;
  }
  return s.dialogs->message(DialogIcon::Warning, std::string(), question, kYes | kNo | DefaultIs(kNo)) == kYes;
}

bool EepromPage::originConfirmed(const std::string& imagePath, const std::optional<BackupSidecar>& module) {
  if (!module) return true;  // nothing to compare with; the backup question follows
  const auto sidecar = ReadSidecarFor(imagePath);
  if (!sidecar) return true;  // a file without a sidecar is written as ever
  const auto question = OriginQuestion(*sidecar, module->fiscalSerial, module->firmware);
  if (!question) return true;
  return services().dialogs->message(DialogIcon::Warning, std::string(), *question, kYes | kNo | DefaultIs(kNo)) ==
         kYes;
}
