// "AKTIVUJ FISKÁL": the checks, the two confirmations, the service password
// and the verified write of block 0 of the fiscal memory.
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>

#include "editors/page_text_codec.h"
#include "fiscal/activation_checks.h"
#include "fiscal/activation_record.h"
#include "fiscal/aktivuj_dlg.h"
#include "transfer/setup_commands.h"
#include "fiscal/setup_page.h"
#include "model/prom_layout.h"
#include "transfer/device_services.h"
#include "transfer/dialogs.h"
#include "transfer/prom_record_write.h"

namespace {

// Said when the module is lost once the action has started to change it.
const char* const kActivationBrokenText = "Aktivácia nebola dokončená! Skontrolujte spojenie s FM.";

}  // namespace

bool SetupPage::askActivation(const QString& taxCode, const QString& header) {
  if (confirmActivation) return confirmActivation(taxCode, header);
  QWidget* parent = host().mainWindow() ? host().mainWindow() : window();
  AktivujDlg dialog(parent);
  dialog.setValues(taxCode, header);
  return dialog.ask();
}

void SetupPage::BtnAktivujClick() {
  if (!servicesReady()) return;
  DeviceServices& s = services();
  if (!s.dialogs || !s.prom || !s.readProm) return;
  Dialogs& dialogs = *s.dialogs;
  MemoryImage& image = *s.prom;
  const uint8_t freeCell = s.freeCellValue;
  auto refuse = [&](const char* text) { dialogs.message(DialogIcon::Information, std::string(), text, kCancel); };
  auto broken = [&] {
    dialogs.message(DialogIcon::Error, std::string(), kActivationBrokenText, kOk);
  };

  // Judge the module as it is now, not as the page last showed it.
  if (!BtnSetupReloadClick()) return;
  if (Edit_e_manufacturer->text().isEmpty()) return refuse(kNoSerialText);

  if (!readRangeWith(s.readProm, prom::kLogotypeRange.first, prom::kLogotypeRange.last)) return;
  if (LogotypeMissing(image, freeCell)) return refuse(kNoLogotypeText);

  if (!readRangeWith(s.readProm, prom::kTaxCodeCheckRange.first, prom::kTaxCodeCheckRange.last)) return;
  if (TaxCodeMissing(image, freeCell)) return refuse(kNoTaxCodeText);

  if (!readRangeWith(s.readProm, prom::kHeaderRange.first, prom::kHeaderRange.last)) return;
  const HeaderCheck head = CheckFiscalHeader(image, freeCell, recoding());
  if (head.missing) return refuse(kNoHeaderText);
  // The header shown is the one the fiscal memory holds: that is what gets activated.
  const QString header = head.text ? MemoTextFromDevice(*head.text, false) : QString();

  if (!askActivation(Edit_p_dkp->text(), header)) return;
  if (dialogs.message(DialogIcon::Warning, std::string(), kActivationWarningText, kYes | kNo) != kYes) return;
  if (dialogs.message(DialogIcon::Warning, std::string(), kActivationClockQuestion, kYes | kNo) != kYes) return;

  const auto password = dialogs.password();
  if (!password) return;
  if (!IsActivationPassword(*password)) {
    dialogs.message(DialogIcon::Warning, std::string(), kActivationWrongPasswordText, kCancel);
    return;
  }
  if (!sendCommand(ServicePasswordCommand(*password))) return broken();

  const QDateTime now = this->now();
  const LocalMinute when{now.date().year(), now.date().month(), now.date().day(), now.time().hour(),
                         now.time().minute()};
  DateTimeSetup->setDate(now.date());
  TimeSetup->setTime(QTime(when.hour, when.minute));

  // Block 0 is read again right before it is written, so the identification
  // records go back exactly as the module holds them; the date record is
  // filled only while free and the activation record only while free.
  const PromRecordResult written = PromRecordWrite(
      s, prom::kActivationRange.first, prom::kActivationRange.last,
      [freeCell, when](MemoryImage& prom) { FillActivation(prom, freeCell, when); },
      prom::kActivationCompareCount, [this] { BtnAktivujClick(); }, /*acceptValid=*/false);
  switch (written) {
    case PromRecordResult::Written:
    case PromRecordResult::NotWritable:
    case PromRecordResult::VerifyFailed:
    case PromRecordResult::Retried:
      break;
    case PromRecordResult::ReadFailed:
    case PromRecordResult::WriteFailed:
    case PromRecordResult::VerifyReadFailed:
    case PromRecordResult::InvalidateFailed:
      return broken();
  }

  BtnSetupReloadClick();
  if (!host().ExpertMode()) Edit_p_dkp->setEnabled(false);
  BtnAktivuj->setEnabled(false);
}
