/*
 * Lets the user choose a logotype file, either from the host's list or through a file dialog, and
 * write it into the fiscal memory. Choosing from the combo copies the host's path into the line
 * edit. The save handler reads only that edit, so a hand-typed path takes precedence. Saving reads
 * the file fresh and refuses a failed read or an empty file. It then describes the record to
 * PromRecordWrite through three callbacks: fill, confirm and retry, where retry runs the whole
 * click again.
 */
#include "fiscal/logotype_group.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>

#include "editors/page_host.h"
#include "editors/page_widgets.h"
#include "fiscal/logo_records.h"
#include "fiscal/prom_write_questions.h"
#include "fiscal/setup_page.h"
#include "link/link_flags.h"
#include "model/prom_layout.h"
#include "transfer/device_services.h"
#include "transfer/dialogs.h"
#include "transfer/prom_record_write.h"
#include "transfer/show_message_thread.h"

namespace {
const char* const kLogotypeErrorText = "! Chyba uloženia !";
}  // namespace

// host_ is a reference, so the host must outlive the group.
LogotypeGroup::LogotypeGroup(PageHost& host, QWidget* parent)
    : QGroupBox(QStringLiteral("Fiskálny LOGOTYP"), parent), host_(host) {
  setObjectName(QStringLiteral("LogotypGroup"));
  setAccessibleName(title());

  LogotypComboBox = new QComboBox(this);
  LogotypComboBox->setObjectName(QStringLiteral("LogotypComboBox"));
  LogotypComboBox->setAccessibleName(title());
  LogotypComboBox->addItems(host.LogotypeNames());
  EditLogotyp = MakeLineEdit(QStringLiteral("EditLogotyp"), 32767, this);
  EditLogotyp->setAccessibleName(title());
  BtnOpenLogotyp = MakeButton(QStringLiteral("..."), QStringLiteral("BtnOpenLogotyp"), this);
  BtnSaveLogotyp = MakeButton(QStringLiteral("Zapíš do FM"), QStringLiteral("BtnSaveLogotyp"), this);
  host.RegisterLinkControl(BtnSaveLogotyp);

  auto* path = new QHBoxLayout;
  path->addWidget(EditLogotyp, 1);
  path->addWidget(BtnOpenLogotyp);
  auto* row = new QHBoxLayout;
  row->addWidget(LogotypComboBox, 1);
  row->addWidget(BtnSaveLogotyp);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(row);
  layout->addLayout(path);

  connect(LogotypComboBox, &QComboBox::currentIndexChanged, this,
          [this](int index) { LogotypComboBoxChange(index); });
  connect(BtnOpenLogotyp, &QPushButton::clicked, this, [this] { BtnOpenLogotypClick(); });
  connect(BtnSaveLogotyp, &QPushButton::clicked, this, [this] { BtnSaveLogotypClick(); });
  // addItems already makes index 0 current before the signal is connected. setCurrentIndex(0) then
  // emits nothing, which is why the handler is called explicitly to fill the path.
  if (LogotypComboBox->count() > 0) {
    LogotypComboBox->setCurrentIndex(0);
    LogotypComboBoxChange(0);
  }
}

void LogotypeGroup::LogotypComboBoxChange(int index) {
  // Guards the -1 a combo reports when it becomes empty.
  if (index < 0 || index >= LogotypComboBox->count()) return;
  EditLogotyp->setText(host_.LogotypeAt(index));
}

void LogotypeGroup::BtnOpenLogotypClick() {
  // A cancelled dialog returns nullopt and leaves the typed path as it was.
  if (const std::optional<std::string> path = host_.services().dialogs->openFile(BinaryFileOpenRequest("logo")))
    EditLogotyp->setText(QString::fromStdString(*path));
}

void LogotypeGroup::BtnSaveLogotypClick() {
  DeviceServices& s = host_.services();
  // Without a connection the click does nothing and shows no message.
  if (!s.link->ConnectionState.load(std::memory_order_acquire)) return;
  const std::string path = EditLogotyp->text().toStdString();
  if (path.empty()) return;
  // Read now, on every attempt: a retry takes the file as it is then.
  const std::optional<std::vector<uint8_t>> data = logo::ReadPictureFile(path, prom::kLogotypeCapacity);
  if (!data) {
    // A path that cannot be opened or read ends here with an error box. Nothing is written.
    s.messages->ShowError(kLogotypeErrorText);
    return;
  }
  // An empty logotype would make a valid record that prints nothing.
  if (data->empty()) {
    s.dialogs->message(DialogIcon::Error, std::string(), kLogotypeEmptyText, kOk);
    return;
  }
  PromRecordSpec record;
  // The record covers the logotype range. The comparison region starts at p_logotyp and spans
  // kLogotypeCompareCount bytes.
  record.first = prom::kLogotypeRange.first;
  record.last = prom::kLogotypeRange.last;
  record.compareFirst = prom::kP_logotyp;
  record.compareCount = prom::kLogotypeCompareCount;
  // Both lambdas capture locals by reference, so they are valid only while PromRecordWrite runs.
  record.fill = [&](MemoryImage& p) { logo::FillLogotype(p, *data); };
  // overValid adds the overwrite paragraph. The answer defaults to No, so Enter alone does not
  // confirm.
  record.confirm = [&](bool overValid) {
    const std::string text = LogotypeWriteQuestion(path, data->size(), overValid);
    return s.dialogs->message(DialogIcon::Question, std::string(), text, kYes | kNo | DefaultIs(kNo)) == kYes;
  };
  // The retry goes through the whole handler, so the path and file are read again.
  record.retry = [this] { BtnSaveLogotypClick(); };
  // Every outcome but a verified record is said in a box by the write itself.
  PromRecordWrite(s, record);
}

LogotypeGroup* AddLogotypeGroup(PageHost& host, SetupPage& page) {
  QWidget* area = page.logotypeArea();
  auto* group = new LogotypeGroup(host, area);
  // If the area has no layout, the group stays its child but is placed by nothing.
  if (area->layout()) area->layout()->addWidget(group);
  return group;
}
