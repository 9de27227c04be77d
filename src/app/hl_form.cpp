#include "app/hl_form.h"

#include <QCloseEvent>
#include <QLabel>
#include <QScreen>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <algorithm>
#include <stdexcept>

#include "app/command_line.h"
#include "app/dm1.h"
#include "app/expert_page.h"
#include "app/form_wait_r.h"
#include "service/ini_profile.h"
#include "service/settings_file.h"
#include "app/message_label.h"
#include "app/page_factory.h"
#include "app/status_panels.h"
#include "editors/editor_page.h"
#include "editors/page_tabs.h"
#include "fiscal/setup_page.h"
#include "link/detect_texts.h"
#include "link/link_owner.h"
#include "transfer/device_core.h"
#include "transfer/device_services.h"

namespace {

QStringList ToQt(const std::vector<std::string>& v) {
  QStringList out;
  for (const auto& s : v) out << QString::fromStdString(s);
  return out;
}

QString At(const std::vector<std::string>& v, int index) {
  if (index < 0 || static_cast<size_t>(index) >= v.size()) return {};
  return QString::fromStdString(v[static_cast<size_t>(index)]);
}

}  // namespace

THlForm::THlForm(const std::vector<std::string>& args, DataModuleOptions options, QWidget* parent)
    : QMainWindow(parent) {
  const std::string settingsPath = options.settingsPath;
  setObjectName(QStringLiteral("HlForm"));

  // FormCreate. The settings file may not exist yet on a first start: every
  // reader then takes its default.
  IniProfile ini;
  ini.Load(settingsPath);
  freeCellValue_ = ReadFreeCellValue(ini);
  setupMode_ = false;
  expertMode_ = false;
  activationPending_ = true;

  const CommandLineModes modes = ParseCommandLine(args);
  setupMode_ = modes.setup;
  expertMode_ = modes.expert;
  setWindowTitle(QString::fromUtf8(kMainWindowCaption) + QString::fromStdString(modes.captionSuffix));

  // The lists before the pages, so that each page fills its boxes as it is built.
  printSequences_ = LoadPrintSequences(ini);
  displayConfigs_ = LoadDisplayConfigs(ini);
  logotypes_ = LoadLogotypes(ini);

  panels_ = new TStatusPanels(this);
  setStatusBar(panels_);
  wait_ = new TFormWaitR(this);

  // The core before any page: pages take their services as they are built.
  Dialogs& dialogs = options.dialogs ? *options.dialogs : qtDialogs_;
  DeviceCoreParts parts{ui_, *this, dialogs};
  parts.label = panels_->messageLabel();
  parts.waitBox = wait_;
  parts.done = wait_;
  parts.autoRecode = [this] { return autoRecode_.load(std::memory_order_acquire); };
  parts.freeCellValue = freeCellValue_;
  core_ = std::make_unique<DeviceCore>(std::move(parts));
  wait_->SetFlags(&core_->transferFlags());

  BuildPages();
  connect(expert_, &TExpertPage::autoRecodeChanged, this,
          [this](bool on) { autoRecode_.store(on, std::memory_order_release); });

  if (!setupMode_) ApplyUserMode();
  pages_->setCurrentIndex(pageIndex(QStringLiteral("Konfigurácia")));

  const QScreen* shownOn = screen();
  resize(DefaultSize(shownOn ? shownOn->availableGeometry().size() : QSize(1366, 738)));

  // Last: its settings go to the Expert page, and its first search may find
  // a module at once.
  dataModule_ = std::make_unique<TDM1>(*this, *core_, *wait_, ui_, dialogs, std::move(options));
  autoRecode_.store(expert_->AutoRecode(), std::memory_order_release);
}

QSize THlForm::DefaultSize(QSize available) const {
  // Wide enough for every tab title of the mode (the tab bar's own measure,
  // with the fonts of this machine) and never wider or taller than the screen.
  const QSize tabs = pages_->tabBar()->sizeHint();
  const int frame = pages_->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, pages_) * 2 + 8;
  const int width = std::max(kMinimumWidth, tabs.width() + frame);
  return {std::min(width, available.width()), std::min(kDefaultHeight, available.height())};
}

THlForm::~THlForm() {
  // The exit sequence first: the threads are stopped and joined, so none
  // steps on a page or the status bar any more.
  dataModule_.reset();
  // Pages use their services and reach the window as their PageHost while
  // they go (a page detaching itself from the port, say): delete them while
  // the window and the core are still whole.
  delete pages_;
  pages_ = nullptr;
  core_.reset();
}

void THlForm::BuildPages() {
  pages_ = new QTabWidget(this);
  pages_->setObjectName(QStringLiteral("PageControl1"));
  pages_->setUsesScrollButtons(true);
  setCentralWidget(pages_);

  for (const PageTab& tab : MainTabs()) pages_->addTab(tab.make(*this), QString::fromUtf8(tab.title));
  setup_ = qobject_cast<SetupPage*>(pages_->widget(pageIndex(QStringLiteral("Konfigurácia"))));
  texty_ = qobject_cast<QTabWidget*>(pages_->widget(pageIndex(QStringLiteral("Texty"))));
  expert_ = qobject_cast<TExpertPage*>(pages_->widget(pageIndex(QStringLiteral("Expert"))));
  if (!setup_ || !texty_ || !expert_) throw std::logic_error("the tab table lost a page the window needs");

  // Pages follow the page pattern through PageTabs.
  pageTabs_ = new PageTabs(pages_);
  new PageTabs(texty_);
  InstallPageShortcuts(this, pageTabs_);
}

int THlForm::pageIndex(const QString& title) const {
  for (int i = 0; i < pages_->count(); ++i)
    if (pages_->tabText(i) == title) return i;
  return -1;
}

void THlForm::ReloadVisiblePage() { pageTabs_->ReloadVisiblePage(); }

DeviceServices& THlForm::services() { return core_->services(); }

void THlForm::SetLengthText(const QString& text) { panels_->SetLengthText(text); }

void THlForm::RegisterLinkControl(QWidget* control, std::function<bool()> enableWhen) {
  if (control) linkControls_.push_back({control, std::move(enableWhen)});
}

void THlForm::RegisterUserModeControl(QWidget* control, UserModeAction action) {
  if (control) userModeControls_.push_back({control, action});
}

QStringList THlForm::PrintSequenceNames() const { return ToQt(printSequences_.names); }
QString THlForm::PrintSequenceAt(int index) const { return At(printSequences_.texts, index); }

DisplayConfigLists THlForm::DisplayConfigs() const {
  DisplayConfigLists l;
  l.names = ToQt(displayConfigs_.names);
  l.inicializacia = ToQt(displayConfigs_.inicializacia);
  l.identifikacia = ToQt(displayConfigs_.identifikacia);
  l.prvySkok = ToQt(displayConfigs_.prvySkok);
  l.druhySkok = ToQt(displayConfigs_.druhySkok);
  return l;
}

QStringList THlForm::LogotypeNames() const { return ToQt(logotypes_.names); }
QString THlForm::LogotypeAt(int index) const { return At(logotypes_.paths, index); }

void THlForm::DisableLinkControls() {
  for (auto& c : linkControls_)
    if (c.control) c.control->setEnabled(false);
  panels_->SetMenuAvailable(false);
}

void THlForm::EnableLinkControls() {
  // The FLASH page holds the link: its own jobs ending leave the rest off.
  LinkOwner& owner = core_->linkOwner();
  if (owner.FirmwareHeld()) return;
  // A line lost during a write: the worker's closing call must not wake the
  // controls of a module that is gone.
  if (!owner.ModuleConnected()) {
    DisableLinkControls();
    panels_->SetMenuAvailable(true);
    return;
  }
  for (auto& c : linkControls_)
    if (c.control) c.control->setEnabled(!c.enableWhen || c.enableWhen());
  panels_->SetMenuAvailable(true);
  // Enabling is wholesale; the set-up-only controls go off again.
  if (!setupMode_) ApplyUserMode();
}

void THlForm::ApplyUserMode() {
  for (auto& c : userModeControls_) {
    if (!c.control) continue;
    if (c.action == UserModeAction::Disable)
      c.control->setEnabled(false);
    else
      c.control->setVisible(false);
  }
  for (const PageTab& tab : MainTabs())
    if (tab.mode == TabMode::SetupOnly) pages_->setTabVisible(pageIndex(QString::fromUtf8(tab.title)), false);
}

void THlForm::ShowProbing(const std::string& port) { ShowProbingPorts({port}); }

void THlForm::ShowProbingPorts(const std::vector<std::string>& ports) {
  DisableLinkControls();
  panels_->SetMenuAvailable(false);
  panels_->messageLabel()->setVisible(false);
  panels_->SetConnectionText(QString::fromStdString(ProbingText(ports)));
  UpdateDataSources();
}

void THlForm::ShowNotFound() {
  panels_->SetConnectionText(QStringLiteral("FM nepripojený"));
  panels_->SetPortText(QStringLiteral("NA"));
  DisableLinkControls();
  panels_->SetMenuAvailable(true);
  UpdateDataSources();
}

void THlForm::UpdateDataSources() {
  if (!pages_) return;
  for (EditorPage* page : pages_->findChildren<EditorPage*>()) page->UpdateDataSource();
}

void THlForm::ShowPortProblems(const std::vector<std::string>& texts) {
  panels_->SetPortProblems(ToQt(texts));
}

void THlForm::ShowDisconnected() { ShowNotFound(); }

// The data module is made after the pages and goes before them: a page that
// asks while the window is being built or taken down finds no search to steer.
void THlForm::StopSearch() {
  if (dataModule_) dataModule_->StopSearch();
}

void THlForm::StartSearch(TDetectMode mode) {
  if (dataModule_) dataModule_->StartSearch(mode);
}

void THlForm::SpeedStep(int baud) {
  if (dataModule_) dataModule_->SpeedStep(baud);
}

QStringList THlForm::SerialPorts() {
  QStringList list;
  if (!dataModule_) return list;
  try {
    for (const std::string& port : dataModule_->PortList()) list << QString::fromStdString(port);
  } catch (const std::exception&) {
    // No list: no port to choose.
  }
  return list;
}

void THlForm::ShowLinkStatus(const QString& port, const QString& text) {
  panels_->SetPortText(port);
  panels_->SetConnectionText(text);
}

void THlForm::SetConnectionMenuAvailable(bool available) { panels_->SetMenuAvailable(available); }

void THlForm::ClearMessage() { panels_->messageLabel()->setVisible(false); }

void THlForm::ShowConnected(const std::string& port) {
  panels_->SetPortText(QString::fromStdString(PanelPortName(port)));
  panels_->SetConnectionText(QString());
  panels_->SetPortProblems({});
  EnableLinkControls();
  UpdateDataSources();
  ReloadVisiblePage();
}

void THlForm::closeEvent(QCloseEvent* event) {
  if (!exited_ && dataModule_) {
    exited_ = true;
    dataModule_->ExitSequence();
  }
  event->accept();
}
