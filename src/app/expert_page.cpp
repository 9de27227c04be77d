/*
 * Builds the "Expert" page: timeout spin boxes, handshake and option check boxes, the start port
 * and speed lists, the trace-file label and the "Nastav" button. Values reads every control into a
 * PortSettings, and the Show and Set methods fill the controls back from settings. The button
 * click and the recode box's toggle are re-emitted as the page's own signals, so saving happens
 * outside the page. SetPortList remembers a configured port that the list lacks, and StartSettings
 * hands it to the search.
 */
#include "app/expert_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

#include "editors/port_combo.h"

namespace {

QSpinBox* MakeSpin(const char* name, QWidget* parent) {
  auto* spin = new QSpinBox(parent);
  spin->setObjectName(QString::fromLatin1(name));
  // Each timeout is limited on screen to 0..10000, so a value read back by Values is never
  // negative.
  spin->setRange(0, 10000);
  spin->setMinimumWidth(90);
  return spin;
}

QCheckBox* MakeCheck(const QString& caption, const char* name, QWidget* parent) {
  auto* box = new QCheckBox(caption, parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setAccessibleName(caption);
  return box;
}

// The cap comes before the cast to int, so a large uint32 cannot turn negative. Example:
// 4000000000 shows as 10000.
int Clamped(uint32_t v) { return static_cast<int>(std::min<uint32_t>(v, 10000)); }

}  // namespace

TExpertPage::TExpertPage(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("TabSheetExpert"));
  const QString title = QStringLiteral("Nastavenie sériového portu");
  auto* group = new QGroupBox(title, this);
  group->setAccessibleName(title);

  ReadInterval = MakeSpin("ReadInterval", group);
  ReadTotalConstant = MakeSpin("ReadTotalConstant", group);
  ReadTotalMultiplier = MakeSpin("ReadTotalMultiplier", group);
  WriteTotalMultiplier = MakeSpin("WriteTotalMultiplier", group);
  WriteTotalConstant = MakeSpin("WriteTotalConstant", group);
  auto* times = new QFormLayout;
  times->addRow(QStringLiteral("ReadInterval:"), ReadInterval);
  times->addRow(QStringLiteral("ReadTotalConstant:"), ReadTotalConstant);
  times->addRow(QStringLiteral("ReadTotalMultiplier:"), ReadTotalMultiplier);
  times->addRow(QStringLiteral("WriteTotalMultiplier:"), WriteTotalMultiplier);
  times->addRow(QStringLiteral("WriteTotalConstant:"), WriteTotalConstant);

  DtrDsrCB = MakeCheck(QStringLiteral("DTR/DSR"), "DtrDsrCB", group);
  RtsCtsCB = MakeCheck(QStringLiteral("RTS/CTS"), "RtsCtsCB", group);
  AutoRecodeCB = MakeCheck(QStringLiteral("Automatická konverzia na Latin 2"), "AutoRecodeCB", group);
  AutoOnStartCB =
      MakeCheck(QStringLiteral("Automatická detekcia pri štarte"), "AutoOnStartCB", group);
  WireTraceCB = MakeCheck(QStringLiteral("Záznam komunikácie do súboru"), "WireTraceCB", group);
  WireTraceFile = new QLabel(group);
  WireTraceFile->setObjectName(QStringLiteral("WireTraceFile"));
  WireTraceFile->setTextInteractionFlags(Qt::TextSelectableByMouse);
  WireTraceFile->setAccessibleDescription(QStringLiteral("Súbor záznamu komunikácie"));
  auto* checks = new QVBoxLayout;
  checks->addWidget(DtrDsrCB);
  checks->addWidget(RtsCtsCB);
  checks->addSpacing(8);
  checks->addWidget(AutoRecodeCB);
  checks->addWidget(AutoOnStartCB);
  checks->addStretch(1);

  StartPortCB = new QComboBox(group);
  StartPortCB->setObjectName(QStringLiteral("StartPortCB"));
  StartPortCB->setMinimumWidth(160);
  StartPortCB->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  StartBaudCB = new QComboBox(group);
  StartBaudCB->setObjectName(QStringLiteral("StartBaudCB"));
  // Only these three speeds are offered; any other value leaves the list with no selection.
  StartBaudCB->addItems({QStringLiteral("9600"), QStringLiteral("57600"), QStringLiteral("115200")});
  auto* start = new QFormLayout;
  start->addRow(QStringLiteral("Port:"), StartPortCB);
  start->addRow(QStringLiteral("Prenosová rýchlosť"), StartBaudCB);

  BtnExportSave = new QPushButton(QStringLiteral("Nastav"), group);
  BtnExportSave->setObjectName(QStringLiteral("BtnExportSave"));
  BtnExportSave->setAccessibleName(QStringLiteral("Nastav"));
  BtnExportSave->setMinimumWidth(100);

  auto* columns = new QHBoxLayout;
  columns->addLayout(times);
  columns->addSpacing(24);
  columns->addLayout(checks);
  auto* buttonRow = new QHBoxLayout;
  buttonRow->addStretch(1);
  buttonRow->addWidget(BtnExportSave);
  auto* groupLayout = new QVBoxLayout(group);
  groupLayout->addLayout(columns);
  groupLayout->addSpacing(8);
  groupLayout->addLayout(start);
  groupLayout->addSpacing(8);
  groupLayout->addWidget(WireTraceCB);
  groupLayout->addWidget(WireTraceFile);
  groupLayout->addSpacing(8);
  groupLayout->addLayout(buttonRow);

  auto* outer = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  row->addWidget(group);
  row->addStretch(1);
  outer->addLayout(row);
  outer->addStretch(1);

  // The click is only forwarded as the page's BtnExportSaveClick signal, for whoever saves the
  // settings.
  connect(BtnExportSave, &QPushButton::clicked, this, &TExpertPage::BtnExportSaveClick);
  connect(AutoRecodeCB, &QCheckBox::toggled, this, &TExpertPage::autoRecodeChanged);
}

PortSettings TExpertPage::Values() const {
  PortSettings s;
  s.timeouts.ReadInterval = static_cast<uint32_t>(ReadInterval->value());
  s.timeouts.ReadTotalConstant = static_cast<uint32_t>(ReadTotalConstant->value());
  s.timeouts.ReadTotalMultiplier = static_cast<uint32_t>(ReadTotalMultiplier->value());
  s.timeouts.WriteTotalMultiplier = static_cast<uint32_t>(WriteTotalMultiplier->value());
  s.timeouts.WriteTotalConstant = static_cast<uint32_t>(WriteTotalConstant->value());
  s.dsrDtr = DtrDsrCB->isChecked();
  s.rtsCts = RtsCtsCB->isChecked();
  s.autoDetect = AutoOnStartCB->isChecked();
  s.autoRecode = AutoRecodeCB->isChecked();
  s.wireTrace = WireTraceCB->isChecked();
  s.startPort = ComboPortPath(StartPortCB);
  // An index below 0 means no speed is selected, so an empty string is stored instead of the
  // combo's text.
  s.startBaudRate =
      StartBaudCB->currentIndex() < 0 ? std::string() : StartBaudCB->currentText().toStdString();
  return s;
}

void TExpertPage::ShowTimeouts(const PortTimeouts& t) {
  ReadInterval->setValue(Clamped(t.ReadInterval));
  ReadTotalConstant->setValue(Clamped(t.ReadTotalConstant));
  ReadTotalMultiplier->setValue(Clamped(t.ReadTotalMultiplier));
  WriteTotalMultiplier->setValue(Clamped(t.WriteTotalMultiplier));
  WriteTotalConstant->setValue(Clamped(t.WriteTotalConstant));
}

void TExpertPage::SetDtrDsr(bool on) { DtrDsrCB->setChecked(on); }
void TExpertPage::SetRtsCts(bool on) { RtsCtsCB->setChecked(on); }
void TExpertPage::SetAutoDetect(bool on) { AutoOnStartCB->setChecked(on); }
void TExpertPage::SetAutoRecode(bool on) { AutoRecodeCB->setChecked(on); }
bool TExpertPage::AutoRecode() const { return AutoRecodeCB->isChecked(); }
void TExpertPage::SetWireTrace(bool on) { WireTraceCB->setChecked(on); }

void TExpertPage::ShowWireTraceFile(const std::string& path, bool active) {
  const QString text = QString::fromStdString(path);
  WireTraceFile->setText(text);
  WireTraceFile->setAccessibleName(text);
  // The path stays visible but is greyed out when no trace is being written to it.
  WireTraceFile->setEnabled(active);
}

void TExpertPage::SetPortList(const std::vector<PortChoice>& ports, const std::string& port) {
  FillPortCombo(StartPortCB, ports, port);
  // When port is not in the list, the combo has no current item and the name is kept. Example: a
  // settings port /dev/ttyUSB3 that is absent leaves missingPort_ = "/dev/ttyUSB3".
  missingPort_ = StartPortCB->currentIndex() < 0 ? port : std::string();
}

void TExpertPage::SelectStartBaud(const std::string& baud) {
  // findText gives -1 for a speed not offered, and index -1 clears the selection.
  StartBaudCB->setCurrentIndex(StartBaudCB->findText(QString::fromStdString(baud)));
}

DetectStartSettings TExpertPage::StartSettings() const {
  DetectStartSettings s;
  s.autoOnStart = AutoOnStartCB->isChecked();
  s.port = ComboPortPath(StartPortCB);
  // baudIndex is the position in the 9600, 57600, 115200 list, or -1 when nothing is selected.
  s.baudIndex = StartBaudCB->currentIndex();
  // The missing port is reported only when the combo yields no path, so a listed port always wins.
  if (s.port.empty()) s.missingPort = missingPort_;
  return s;
}
