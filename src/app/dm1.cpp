#include "app/dm1.h"

#include <QComboBox>
#include <QMetaObject>

#include "app/expert_page.h"
#include "app/form_wait_r.h"
#include "app/hl_form.h"
#include "service/ini_profile.h"
#include "service/port_settings.h"
#include "service/settings_file.h"
#include "app/status_panels.h"
#include "app/message_history_dialog.h"
#include "app/message_label.h"
#include "link/low_latency.h"
#include "link/port_list.h"
#include "link/port_problem.h"
#include "link/wire_trace.h"
#include "editors/ui_post.h"

#include <cstdlib>

void TDM1::LampObserver::LineStateChanged(bool dsr, bool cts) {
  // Called on the port's monitoring thread, which must never wait for the UI:
  // post the change (dropped if the status bar is gone).
  TStatusPanels* panels = &form_.statusPanels();
  PostToUi(panels, [panels, dsr, cts] { panels->SetLines(dsr, cts); });
}

void TDM1::LampObserver::LineLost() {
  // Told on the monitoring or an exchanging thread: post (dropped with the data module).
  TDM1* dm = &dm_;
  PostToUi(dm, [dm] { dm->OnLineLost(); });
}

TDM1::TDM1(THlForm& form, DeviceCore& core, TFormWaitR& waitBox, QtUiThread& ui, Dialogs& dialogs,
           DataModuleOptions options, QObject* parent)
    : QObject(parent),
      form_(form),
      core_(core),
      wait_(waitBox),
      ui_(ui),
      dialogs_(dialogs),
      options_(std::move(options)),
      owner_(core.linkOwner()),
      detectUi_(form, ui_, [this](int baud) { SpeedStep(baud); }) {
  core_.AddLineObserver(&lamps_);

  TExpertPage& expert = form_.expertPage();
  connect(&expert, &TExpertPage::BtnExportSaveClick, this, &TDM1::BtnExportSaveClick);
  connect(&expert, &TExpertPage::shown, this, &TDM1::ShowAdapterLatency);
  TStatusPanels& panels = form_.statusPanels();
  connect(&panels, &TStatusPanels::searchAllPortsRequested, this,
          [this] { StartSearch(TDetectMode::dmAllPorts); });
  connect(&panels, &TStatusPanels::searchConfiguredPortRequested, this,
          [this] { StartSearch(TDetectMode::dmConfiguredPort); });
  connect(&panels, &TStatusPanels::disconnectRequested, this, &TDM1::Disconnect);
  connect(&panels, &TStatusPanels::speedRequested, this, &TDM1::SpeedStep);
  connect(&panels, &TStatusPanels::messageHistoryRequested, this, &TDM1::ShowMessageHistory);
  detectUi_.SetFoundListener([this](const std::string& port) { RememberFoundPlace(port); });

  LoadSettings();
  if (options_.searchAtStart) StartSearch(TDetectMode::dmStartUp);
}

TDM1::~TDM1() {
  ExitSequence();
  core_.RemoveLineObserver(&lamps_);
  search_.reset();
  delete history_.data();  // it reads the core's message history
}

std::vector<PortChoice> TDM1::PortChoices(const std::string& configured) {
  if (options_.enumerator) return WithConfiguredPort(options_.enumerator->choices(), configured);
  return EnumPortChoices(configured);
}

std::vector<std::string> TDM1::PortList() {
  std::vector<std::string> paths;
  for (PortChoice& c : PortChoices()) paths.push_back(std::move(c.path));
  return paths;
}

void TDM1::ApplyWireTrace(bool on) {
  const WireTraceChoice choice = ChooseWireTrace(on);
  const std::string& path = choice.path;
  on = choice.on;
  std::shared_ptr<WireTrace> trace = core_.GetWireTrace();
  if (!on) {
    trace.reset();
  } else if (!trace || trace->path() != path) {
    trace = std::make_shared<WireTrace>(path);
    if (!trace->ok()) trace.reset();  // a file that cannot be written traces nothing
  }
  core_.SetWireTrace(trace);
  form_.expertPage().ShowWireTraceFile(path, trace != nullptr);
}

void TDM1::OnLineLost() {
  // A search or the FLASH page deals with its own port; only a module the
  // window shows as connected is taken away here.
  if (exited_ || !core_.LineLost() || !owner_.ModuleConnected()) return;
  const LinkState state = owner_.State();
  if (state == LinkState::Searching || state == LinkState::Firmware) return;
  owner_.SetModuleConnected(false);
  form_.ShowNotFound();
  form_.ShowPortProblems({LineLostText(core_.services().line.PortName())});
}

void TDM1::LoadSettings() {
  CreateSettingsFileIfMissing(options_.settingsPath);
  IniProfile ini;
  ini.Load(options_.settingsPath);  // unreadable: every value takes its default
  const PortSettings s = ReadPortSettings(ini);
  TExpertPage& expert = form_.expertPage();
  // One guarded block: an error (the port list, typically) ends it silently
  // and leaves the remaining controls as they were.
  try {
    DevicePortOptions line;
    line.baud = s.baud;
    line.timeouts = s.timeouts;
    line.dtrDsr = s.dsrDtr;
    line.rtsCts = s.rtsCts;
    core_.ApplyPortOptions(line);
    expert.ShowTimeouts(core_.PortTimeoutsInUse());
    expert.SetDtrDsr(s.dsrDtr);
    expert.SetRtsCts(s.rtsCts);
    expert.SetWireTrace(s.wireTrace);
    ApplyWireTrace(s.wireTrace);
    expert.SetAutoDetect(s.autoDetect);
    expert.SetPortList(PortChoices(s.startPort), s.startPort);
    expert.SelectStartBaud(s.startBaudRate);
    expert.SetAutoRecode(s.autoRecode);
    ShowAdapterLatency();
  } catch (const std::exception&) {
  }
}

void TDM1::ShowAdapterLatency() {
  // The adapter in use; before a module is found, the one chosen for the start.
  TExpertPage& expert = form_.expertPage();
  const std::string port = owner_.ModuleConnected() ? core_.services().line.PortName() : expert.StartSettings().port;
  expert.ShowAdapterLatency(AdapterLatencyTimer(port, options_.sysRoot));
}

void TDM1::BtnExportSaveClick() {
  CreateSettingsFileIfMissing(options_.settingsPath);
  IniProfile ini;
  // A file that cannot be read is not overwritten (it may hold more than this page).
  if (ini.Load(options_.settingsPath)) {
    WritePortSettings(ini, form_.expertPage().Values());
    ini.Save(options_.settingsPath);
  }
  LoadSettings();
  if (!core_.PortOpen() || !core_.linkFlags().ConnectionState.load(std::memory_order_acquire)) return;
  bool reopened = false;
  {
    // Reopened under a lease, so it never races an exchange on the port.
    LinkLease lease(owner_, LinkState::Transferring);
    if (!lease.acquired()) return;
    try {
      core_.ReopenPort();
      reopened = true;
    } catch (const PortError&) {
    }
  }
  if (!reopened) Disconnect();  // the module cannot be reached with the new settings
}

void TDM1::RememberFoundPlace(const std::string& port) {
  // The next scan tries here first; the Expert page shows what the file holds.
  const int baud = core_.services().line.BaudRate();
  if (!::RememberFoundPlace(options_.settingsPath, port, baud)) return;
  TExpertPage& expert = form_.expertPage();
  try {
    expert.SetPortList(PortChoices(port), port);
  } catch (const std::exception&) {
  }
  if (const std::string speed = StartBaudText(baud); !speed.empty()) expert.SelectStartBaud(speed);
}

void TDM1::StartSearch(TDetectMode mode) {
  if (exited_ || SearchRunning()) return;
  search_.reset();  // the previous search has ended; this joins its thread
  search_ = core_.StartSearch(mode, detectUi_, options_.enumerator);
}

bool TDM1::SearchRunning() const { return search_ && search_->Running(); }

void TDM1::StopSearch() {
  if (!search_) return;
  search_->Stop();
  search_->Join();
}

void TDM1::Disconnect() {
  {
    // Closed under a lease, so it never races an exchange on the port.
    LinkLease lease(owner_, LinkState::Transferring);
    if (!lease.acquired()) return;
    core_.ClosePort();
    owner_.SetModuleConnected(false);
  }
  form_.ShowDisconnected();
}

void TDM1::SpeedStep(int baud) {
  core_.SetBaudRate(baud);
  form_.statusPanels().CheckSpeed(baud);
  if (auto* list = form_.findChild<QComboBox*>(QStringLiteral("flashBaudRateCB")))
    list->setCurrentIndex(list->findText(QString::number(baud)));
}

void TDM1::ExitSequence() {
  if (exited_) return;
  exited_ = true;
  wait_.Show();
  form_.hide();
  // First: nothing waits for the UI thread any more, so joining below cannot
  // deadlock with a thread that is handing a step to it.
  ui_.BeginShutdown();
  if (search_) search_->Stop();
  core_.StopWorkers();
  if (search_) search_->Join();
  core_.JoinWorkers();
  core_.StopMessages();
  wait_.hide();
}

MessageHistoryDialog* TDM1::historyDialog() const { return history_.data(); }

void TDM1::ShowMessageHistory() {
  if (!history_) history_ = new MessageHistoryDialog(messages().History(), dialogs_, &form_);
  history_->Refresh();
  history_->show();
  history_->raise();
  history_->activateWindow();
}
