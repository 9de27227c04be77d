#include "app/hl_form.h"

#include <QCloseEvent>
#include <QLabel>
#include <QTabWidget>
#include <stdexcept>

#include "app/command_line.h"
#include "app/expert_page.h"
#include "app/ini_profile.h"
#include "app/message_label.h"
#include "app/page_factory.h"
#include "app/status_panels.h"
#include "editors/page_tabs.h"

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

THlForm::THlForm(const std::vector<std::string>& args, const std::string& settingsPath,
                 QWidget* parent)
    : QMainWindow(parent) {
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
  BuildPages();

  if (!setupMode_) ApplyUserMode();
  pages_->setCurrentIndex(pageIndex(QStringLiteral("Konfigurácia")));
  shownPage_ = pages_->currentIndex();
  shownTexty_ = texty_->currentIndex();

  resize(1080, 700);  // wide enough for every tab of the setup mode
}

THlForm::~THlForm() = default;

void THlForm::BuildPages() {
  pages_ = new QTabWidget(this);
  pages_->setObjectName(QStringLiteral("PageControl1"));
  pages_->setUsesScrollButtons(true);
  setCentralWidget(pages_);

  const auto add = [this](const QString& title, PageSlot slot) {
    if (!slot.widget) slot = PlaceholderPage(title);
    pages_->addTab(slot.widget, title);
    slots_.push_back(std::move(slot));
  };

  add(QStringLiteral("Konfigurácia"), MakeKonfiguraciaPage(*this));
  add(QStringLiteral("DPH"), MakeDphPage(*this));
  add(QStringLiteral("Hlavička"), MakeHlavickaPage(*this));
  add(QStringLiteral("Uzávierky"), MakeUzavierkyPage(*this));

  texty_ = new QTabWidget;
  texty_->setObjectName(QStringLiteral("PageControlTexty"));
  const auto addTexty = [this](const QString& title, PageSlot slot) {
    if (!slot.widget) slot = PlaceholderPage(title);
    texty_->addTab(slot.widget, title);
    textySlots_.push_back(std::move(slot));
  };
  addTexty(QStringLiteral("Ostatné"), MakeTextyOstatnePage(*this));
  addTexty(QStringLiteral("Uzávierkové"), MakeTextyUzavierkovePage(*this));
  addTexty(QStringLiteral("Texty v doklade"), MakeTextyVDokladePage(*this));
  addTexty(QStringLiteral("Platidla"), MakeTextyPlatidlaPage(*this));
  addTexty(QStringLiteral("Konfigurácia"), MakeTextyKonfiguraciaPage(*this));
  PageSlot textySlot;
  textySlot.widget = texty_;
  textyIndex_ = static_cast<int>(slots_.size());
  add(QStringLiteral("Texty"), textySlot);

  add(QStringLiteral("Doklad"), MakeDokladPage(*this));
  add(QStringLiteral("El. páska"), MakeElPaskaPage(*this));
  add(QStringLiteral("FLASH"), MakeFlashPage(*this));
  PageSlot expert = MakeExpertPage(*this);
  expert_ = qobject_cast<TExpertPage*>(expert.widget);
  if (!expert_) throw std::logic_error("the Expert tab must hold a TExpertPage");
  add(QStringLiteral("Expert"), std::move(expert));
  add(QStringLiteral("Eeprom"), MakeEepromPage(*this));
  add(QStringLiteral("Displej"), MakeDisplejPage(*this));
  add(QStringLiteral("Protokol zmien"), MakeProtokolZmienPage(*this));
  add(QStringLiteral("Mena"), MakeMenaPage(*this));
  add(QStringLiteral("Zaokrúhlenie"), MakeZaokruhleniePage(*this));
  add(QStringLiteral("Kódovanie"), MakeKodovaniePage(*this));

  // The journal page is not offered in any mode.
  pages_->setTabVisible(pageIndex(QStringLiteral("El. páska")), false);

  // Editor pages follow the page pattern through PageTabs (connected first, so
  // that its leave prompt runs before the hooks of other pages below).
  pageTabs_ = new PageTabs(pages_);
  new PageTabs(texty_);
  InstallPageShortcuts(this, pageTabs_);
  connect(pages_, &QTabWidget::currentChanged, this, &THlForm::PageChanged);
  connect(texty_, &QTabWidget::currentChanged, this, &THlForm::TextyPageChanged);
}

int THlForm::pageIndex(const QString& title) const {
  for (int i = 0; i < pages_->count(); ++i)
    if (pages_->tabText(i) == title) return i;
  return -1;
}

PageSlot* THlForm::pageSlot(int index) {
  return index >= 0 && index < static_cast<int>(slots_.size()) ? &slots_[static_cast<size_t>(index)]
                                                               : nullptr;
}

PageSlot* THlForm::textySlot(int index) {
  return index >= 0 && index < static_cast<int>(textySlots_.size())
             ? &textySlots_[static_cast<size_t>(index)]
             : nullptr;
}

void THlForm::PageChanged(int index) {
  const int previous = shownPage_;
  shownPage_ = index;
  if (previous >= 0 && previous < static_cast<int>(slots_.size())) {
    const PageSlot& old =
        previous == textyIndex_ && shownTexty_ >= 0 ? textySlots_[static_cast<size_t>(shownTexty_)]
                                                   : slots_[static_cast<size_t>(previous)];
    if (old.leaving) old.leaving();
  }
  if (const PageSlot* now = ShownSlot(); now && now->shown) now->shown();
}

void THlForm::TextyPageChanged(int index) {
  const int previous = shownTexty_;
  shownTexty_ = index;
  if (shownPage_ != textyIndex_) return;  // the sub-page changed while "Texty" is not shown
  if (previous >= 0 && previous < static_cast<int>(textySlots_.size())) {
    const PageSlot& old = textySlots_[static_cast<size_t>(previous)];
    if (old.leaving) old.leaving();
  }
  if (const PageSlot* now = ShownSlot(); now && now->shown) now->shown();
}

const PageSlot* THlForm::ShownSlot() const {
  const int page = pages_->currentIndex();
  if (page < 0 || page >= static_cast<int>(slots_.size())) return nullptr;
  if (page == textyIndex_) {
    const int sub = texty_->currentIndex();
    if (sub < 0 || sub >= static_cast<int>(textySlots_.size())) return nullptr;
    return &textySlots_[static_cast<size_t>(sub)];
  }
  return &slots_[static_cast<size_t>(page)];
}

void THlForm::ReloadVisiblePage() {
  if (const PageSlot* slot = ShownSlot(); slot && slot->reload)
    slot->reload();
  else
    pageTabs_->ReloadVisiblePage();  // an editor page on top (or nothing to do)
}

DeviceServices& THlForm::services() {
  if (!services_) throw std::logic_error("the data module is not ready yet");
  return *services_;
}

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
  for (const char* title : {"Texty", "Eeprom", "FLASH"})
    pages_->setTabVisible(pageIndex(QString::fromUtf8(title)), false);
}

void THlForm::ShowProbing(const std::string& port) {
  DisableLinkControls();
  panels_->SetMenuAvailable(false);
  panels_->messageLabel()->setVisible(false);
  panels_->SetConnectionText(QStringLiteral("Vyhľadávám FM na ") +
                             TStatusPanels::DisplayPortName(port) + QStringLiteral("..."));
}

void THlForm::ShowNotFound() {
  panels_->SetConnectionText(QStringLiteral("FM nepripojený"));
  panels_->SetPortText(QStringLiteral("NA"));
  DisableLinkControls();
  panels_->SetMenuAvailable(true);
}

void THlForm::ShowDisconnected() { ShowNotFound(); }

void THlForm::ShowIdentity(const std::string& reply) {
  if (auto* label = findChild<QLabel*>(QStringLiteral("FMVersion")))
    label->setText(QString::fromLatin1(reply.data(), static_cast<qsizetype>(reply.size())));
}

void THlForm::ShowCardSerial(uint32_t serial) {
  if (auto* label = findChild<QLabel*>(QStringLiteral("CID")))
    label->setText(QStringLiteral("SN:") + QString::number(serial));
}

void THlForm::ShowConnected(const std::string& port) {
  panels_->SetPortText(TStatusPanels::DisplayPortName(port));
  panels_->SetConnectionText(QString());
  EnableLinkControls();
  ReloadVisiblePage();
}

void THlForm::closeEvent(QCloseEvent* event) {
  if (!exited_ && exitSequence_) {
    exited_ = true;
    exitSequence_();
  }
  event->accept();
}
