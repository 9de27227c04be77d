// "Grafické logo" of the "Hlavička" page: a printer-ready picture file stored
// byte for byte after the header, and its print switch.
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "editors/page_widgets.h"
#include "fiscal/header_page.h"
#include "fiscal/logo_records.h"
#include "transfer/device_services.h"
#include "transfer/dialogs.h"
#include "transfer/show_message_thread.h"

namespace {
// The one message for both failures of the logo write: an unreadable or overlong file and a failed
// store.
const char* const kLogoErrorText = "! Chyba uloženia !";
}  // namespace

// Lays out the path edit and its file button in one row, and the print check with the write and
// remove buttons in the next. The write and remove buttons are registered with the host with
// eepromReadOk as their condition.
QGroupBox* HeaderPage::buildLogoGroup() {
  QGroupBox* g = MakeGroup(QStringLiteral("Grafické logo"), this);
  Edit_gr_path = MakeLineEdit(QStringLiteral("Edit_gr_path"), 32767, g);
  Edit_gr_path->setAccessibleName(g->title());
  GrHeadLoadFrom = MakeButton(QStringLiteral("Načítaj zo súboru"), QStringLiteral("GrHeadLoadFrom"), g);
  BtnGrHeadSave = MakeButton(QStringLiteral("Zapíš do FM"), QStringLiteral("BtnGrHeadSave"), g);
  BtnGrHeadOdstranit = MakeButton(QStringLiteral("Odstrániť"), QStringLiteral("BtnGrHeadOdstranit"), g);
  Check_e_gr_head = new QCheckBox(QStringLiteral("Vytlač grafické logo"), g);
  Check_e_gr_head->setObjectName(QStringLiteral("Check_e_gr_head"));
  Check_e_gr_head->setAccessibleName(Check_e_gr_head->text());
  for (QPushButton* b : {BtnGrHeadSave, BtnGrHeadOdstranit})
    host().RegisterLinkControl(b, [this] { return eepromReadOk(); });

  connect(GrHeadLoadFrom, &QPushButton::clicked, this, [this] { GrHeadLoadFromClick(); });
  connect(BtnGrHeadSave, &QPushButton::clicked, this, [this] { BtnGrHeadSaveClick(); });
  connect(BtnGrHeadOdstranit, &QPushButton::clicked, this, [this] { BtnGrHeadOdstranitClick(); });

  auto* path = new QHBoxLayout;
  path->addWidget(Edit_gr_path, 1);
  path->addWidget(GrHeadLoadFrom);
  auto* actions = new QHBoxLayout;
  actions->addWidget(Check_e_gr_head);
  actions->addSpacing(16);
  actions->addWidget(BtnGrHeadSave);
  actions->addWidget(BtnGrHeadOdstranit);
  actions->addStretch(1);
  auto* layout = new QVBoxLayout(g);
  layout->addLayout(path);
  layout->addLayout(actions);
  return g;
}

// Only fills the path edit; nothing is read until the write button is pressed. A cancelled dialog
// leaves the edit as it was.
void HeaderPage::GrHeadLoadFromClick() {
  if (const std::optional<std::string> path = services().dialogs->openFile(BinaryFileOpenRequest("logo")))
    Edit_gr_path->setText(QString::fromStdString(*path));
}

void HeaderPage::BtnGrHeadSaveClick() {
  // The handler is public, so it checks the same conditions as the button's registration again.
  if (!connected() || !eepromReadOk()) return;
  const std::string path = Edit_gr_path->text().toStdString();
  std::optional<std::vector<uint8_t>> file;
  // An empty path skips reading and passes an empty optional, together with the check state, to
  // StoreGraphicLogo.
  if (!path.empty()) {
    // One byte more than fits tells a file too long for the logo area.
    file = logo::ReadPictureFile(path, logo::kGraphicLogoCapacity + 1);
    if (!file) {
      services().messages->ShowError(kLogoErrorText);
      return;
    }
  }
  // The store changes the configuration image in memory and returns the address span to send. Only
  // that span is then written to the module in the background.
  const std::optional<AddressRange> range =
      logo::StoreGraphicLogo(*services().eeprom, file, Check_e_gr_head->isChecked());
  if (!range) {
    services().messages->ShowError(kLogoErrorText);
    return;
  }
  writeInBackground(range->first, range->last);
}

void HeaderPage::BtnGrHeadOdstranitClick() {
  // Removal always yields a range, so unlike the write it has no error path.
  if (!connected() || !eepromReadOk()) return;
  const AddressRange range = logo::RemoveGraphicLogo(*services().eeprom);
  writeInBackground(range.first, range.last);
}
