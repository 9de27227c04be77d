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
  DeviceServices& s = services();
  Dialogs& dialogs = *s.dialogs;
  MemoryImage& image = *s.prom;
  const uint8_t freeCell = s.freeCellValue;
  auto refuse = [&](const std::string& text) {
    dialogs.message(DialogIcon::Information, std::string(), text, kCancel);
  };
  auto broken = [&] {
    dialogs.message(DialogIcon::Error, std::string(), kActivationBrokenText, kOk);
  };

  // Judge the module as it is now, not as the page last showed it.
  if (!BtnSetupReloadClick()) return;
  if (Edit_e_manufacturer->text().isEmpty()) return refuse(kNoSerialText);

  if (!readRangeWith(s.readProm, prom::kLogotypeRange.first, prom::kLogotypeRange.last)) return;
  if (const auto no = CheckLogotype(image, freeCell)) return refuse(no->text);

  if (!readRangeWith(s.readProm, prom::kTaxCodeCheckRange.first, prom::kTaxCodeCheckRange.last)) return;
  if (const auto no = CheckTaxCode(image, freeCell)) return refuse(no->text);

  if (!readRangeWith(s.readProm, prom::kHeaderRange.first, prom::kHeaderRange.last)) return;
  const HeaderCheck head = CheckFiscalHeader(image, freeCell, recoding());
  if (head.refusal) return refuse(head.refusal->text);
  // The header shown is the one the fiscal memory holds: that is what gets activated.
  const QString header = MemoTextFromDevice(*head.text, false);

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

  // Block 0 is read again right before it is written, so the identification
  // records go back exactly as the module holds them; the date record is
  // filled only while free and the activation record only while free. The
  // read-back checks the date with the activation: both went out in the block.
  PromRecordSpec record;
  record.first = prom::kActivationRange.first;
  record.last = prom::kActivationRange.last;
  record.compareFirst = prom::kP_datum_aktivacie;
  record.compareCount = prom::kActivationCompareCount;
  record.fill = [freeCell, when](MemoryImage& prom) { FillActivation(prom, freeCell, when); };
  record.acceptValid = false;
  record.retry = [this] { BtnAktivujClick(); };
  const PromRecordResult written = PromRecordWrite(s, record);
  if (written == PromRecordResult::ReadFailed) return broken();

  // The page shows the state and the date as the fiscal memory holds them now.
  BtnSetupReloadClick();
  if (written != PromRecordResult::Written) return;  // said in a box by the write
  BtnAktivuj->setEnabled(false);
}
