#include "editors/editor_page.h"

#include "editors/record_fit.h"

#include <QAbstractButton>
#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include "editors/page_text_codec.h"
#include "editors/page_widgets.h"
#include "link/link_controls.h"
#include "link/link_flags.h"
#include "link/link_owner.h"
#include "model/clock.h"
#include "transfer/device_services.h"
#include "transfer/dialogs.h"
#include "transfer/exchange_jobs.h"
#include "transfer/show_message_thread.h"
#include "transfer/transfer_flags.h"
#include "transfer/transfer_worker.h"
#include "transfer/wait_box.h"
#include "editors/ui_post.h"

EditorPage::EditorPage(PageHost& host, QWidget* parent) : QWidget(parent), host_(host) {}

// After the owner has dropped the listener, none can run any more; a reload
// already posted to this page goes with the page.
EditorPage::~EditorPage() { cancelDeferredReload(); }

void EditorPage::LoadDefaults() {
  TransferFlags& flags = *services().transfer;
  flags.ReadFromFile.store(true, std::memory_order_release);
  Reload();
  // Only the read this button starts may come from the file: a reload that
  // started none (no module) must not leave the flag for a later read.
  flags.ReadFromFile.store(false, std::memory_order_release);
}

bool EditorPage::connected() const {
  return host_.services().link->ConnectionState.load(std::memory_order_acquire);
}

void EditorPage::PageShown() {
  const bool wasConnected = connected();
  Reload();
  if (!wasConnected) deferReload();
}

void EditorPage::deferReload() {
  cancelDeferredReload();
  LinkOwner* owner = services().owner;
  if (!owner) return;
  // Runs on the thread that frees the link: only post.
  deferredId_ = owner->WhenFree(
      [this] { PostToUi(this, [this] { deferredReloadDue(); }); });
}

void EditorPage::cancelDeferredReload() {
  if (deferredId_ == 0) return;
  services().owner->CancelWhenFree(deferredId_);
  deferredId_ = 0;
}

void EditorPage::deferredReloadDue() {
  if (deferredId_ == 0) return;  // cancelled after the listener had posted
  deferredId_ = 0;
  // Only for the page still on screen, and never over the user's edits.
  if (isVisible() && !changed() && !editedSinceRead_ && connected()) ReloadVisible();
}

void EditorPage::ReloadVisible() { Reload(); }

bool EditorPage::leavePromptDue() const {
  return changed_ && save_ && save_->isEnabled();
}

void EditorPage::Leave() {
  cancelDeferredReload();
  if (leavePromptDue()) {
    const DialogButton answer = services().dialogs->message(
        DialogIcon::Warning, std::string(), kUnsavedPromptText, kYes | kIgnore);
    if (answer == kYes) Save();
  }
  host_.SetLengthText(QString());
}

QAbstractButton* EditorPage::shortcutButton(PageShortcut which) const {
  switch (which) {
    case PageShortcut::Defaults: return defaults_;
    case PageShortcut::Reload: return reload_;
    case PageShortcut::Save: return save_;
  }
  return nullptr;
}

void EditorPage::setButtons(QAbstractButton* reload, QAbstractButton* save,
                            QAbstractButton* defaults) {
  reload_ = reload;
  save_ = save;
  defaults_ = defaults;
  if (reload) connect(reload, &QAbstractButton::clicked, this, [this] { Reload(); });
  if (save) connect(save, &QAbstractButton::clicked, this, [this] { Save(); });
  if (defaults) connect(defaults, &QAbstractButton::clicked, this, [this] { LoadDefaults(); });
}

QHBoxLayout* EditorPage::addPageButtons(const QString& reloadName, const QString& saveName,
                                        const QString& defaultsName, std::function<bool()> saveEnabledWhen) {
  const PageButtons buttons =
      MakePageButtons(host_, this, reloadName, saveName, defaultsName, std::move(saveEnabledWhen));
  setButtons(buttons.reload, buttons.save, buttons.defaults);
  return MakeButtonRow(buttons);
}

void EditorPage::watch(QLineEdit* edit) { watchSignal(edit, &QLineEdit::textChanged); }

void EditorPage::watch(QPlainTextEdit* edit) { watchSignal(edit, &QPlainTextEdit::textChanged); }

void EditorPage::watchLength(QLineEdit* edit) {
  edit->installEventFilter(this);
  connect(edit, &QLineEdit::textChanged, this, [this, edit] { showLength(edit, edit->hasFocus()); });
  showLength(edit, false);
}

void EditorPage::showLength(QLineEdit* edit, bool toPanel) {
  const QString text = QStringLiteral("Dĺžka=%1").arg(edit->text().size());
  edit->setToolTip(text);
  if (toPanel) host_.SetLengthText(text);
}

bool EditorPage::readOnThisConnection() const {
  return readConnection_ != 0 &&
         services().owner->Connections() == readConnection_;
}

std::function<bool()> EditorPage::saveEnabledWhen(std::function<bool()> extra) {
  saveHeldUntilRead_ = true;
  // Each button keeps its own condition (a page may have several saves).
  return [this, extra = std::move(extra)] { return readOnThisConnection() && (!extra || extra()); };
}

void EditorPage::markRead() {
  editedSinceRead_ = false;
  readConnection_ = services().owner->Connections();
  readAt_ = now();
  UpdateDataSource();
  // The link controls were switched on with the connection, this button held
  // back until now. The link is idle again after the read: the window's own
  // rule (conditions, user mode) decides the button once more.
  if (save_ && saveHeldUntilRead_ && !save_->isEnabled() && connected())
    services().controls->EnableLinkControls();
}

void EditorPage::showEvent(QShowEvent* event) {
  if (!editsTracked_) trackUserEdits();
  UpdateDataSource();
  QWidget::showEvent(event);
}

QString EditorPage::dataSourceText() const {
  if (readConnection_ == 0) return {};
  const LinkOwner& owner = *services().owner;
  const QString when = QStringLiteral("Údaje z ") + readAt_.toString(QStringLiteral("d. M. yyyy HH:mm"));
  if (!owner.ModuleConnected()) return when + QStringLiteral(", modul nepripojený");
  if (owner.Connections() != readConnection_) return when + QStringLiteral(", z predchádzajúceho pripojenia");
  return {};
}

QLabel* EditorPage::dataSourceBanner() const { return sourceBanner_.data(); }

void EditorPage::UpdateDataSource() {
  const QString text = dataSourceText();
  if (!sourceBanner_) {
    // Built on first need, once the page has its layout: the layout's top
    // row (its menu-bar place) takes the banner whatever kind of layout it is.
    if (text.isEmpty() || !layout()) return;
    sourceBanner_ = new QLabel(this);
    sourceBanner_->setObjectName(QStringLiteral("DataSourceBanner"));
    sourceBanner_->setStyleSheet(
        QStringLiteral("QLabel { background: #fff3c4; color: #5a4000; border: 1px solid #d8b84a; padding: 3px; }"));
    layout()->setMenuBar(sourceBanner_);
  }
  sourceBanner_->setText(text);
  sourceBanner_->setAccessibleName(text);
  sourceBanner_->setVisible(!text.isEmpty());
}

// Signals that only the user's own edits raise, on every editable control of
// the page (built by the time it is first shown).
void EditorPage::trackUserEdits() {
  editsTracked_ = true;
  const auto edited = [this] { editedSinceRead_ = true; };
  for (QLineEdit* e : findChildren<QLineEdit*>()) connect(e, &QLineEdit::textEdited, this, edited);
  for (QComboBox* c : findChildren<QComboBox*>()) connect(c, &QComboBox::activated, this, edited);
  for (QAbstractButton* b : findChildren<QAbstractButton*>())
    if (b->isCheckable()) connect(b, &QAbstractButton::clicked, this, edited);
  for (QAbstractSpinBox* s : findChildren<QAbstractSpinBox*>())
    connect(s, &QAbstractSpinBox::editingFinished, this, edited);
  for (QAbstractItemView* v : findChildren<QAbstractItemView*>())
    if (v->itemDelegate()) connect(v->itemDelegate(), &QAbstractItemDelegate::commitData, this, edited);
  for (QPlainTextEdit* m : findChildren<QPlainTextEdit*>())
    if (!m->isReadOnly()) m->installEventFilter(this);
}

bool EditorPage::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && qobject_cast<QPlainTextEdit*>(watched))
    editedSinceRead_ = true;  // a memo has no signal for the user's own typing
  if (event->type() == QEvent::FocusIn) {
    if (auto* edit = qobject_cast<QLineEdit*>(watched)) showLength(edit, true);
  }
  return QWidget::eventFilter(watched, event);
}

bool EditorPage::readRange(size_t first, size_t last) {
  return readRangeWith(services().readPackets, first, last);
}

bool EditorPage::readRangeWith(TransferWorker* worker, size_t first, size_t last) {
  if (!worker || !connected()) return false;
  cancelDeferredReload();  // this read is the one it waited for
  worker->StartTransfer(first, last);
  if (services().waitBox->ShowModal() != TransferResult::Success) return false;
  markRead();
  return true;
}

void EditorPage::writeInBackground(size_t first, size_t last) {
  // The worker takes the link on this thread, so a page shown right after
  // this returns already sees it busy.
  services().writePackets->StartTransfer(first, last);
}

bool EditorPage::writeAndWait(size_t first, size_t last) {
  return writeAndWaitWith(services().writePackets, first, last);
}

bool EditorPage::writeAndWaitWith(TransferWorker* worker, size_t first, size_t last) {
  if (!worker) return false;
  worker->StartTransfer(first, last);
  return services().waitBox->ShowModal() == TransferResult::Success;
}

// A job stopped with "Zrušiť" (or Escape) on the wait box.
constexpr const char* kCancelledText = "Zrušené";

bool EditorPage::runJob(PortJob job, bool cancellable) {
  std::function<void()> cancel;
  if (cancellable)
    cancel = [this] { services().exchange->Cancel(); };
  return runJob(std::move(job), JobLease::Connection, std::move(cancel));
}

namespace {
// A keystroke is a few bytes; only a line held by flow control takes longer.
constexpr int kOwnJobWaitMs = 1000;
}  // namespace

void EditorPage::waitForOwnJobs() {
  LinkOwner& owner = *services().owner;
  if (!owner.FirmwareHeld()) return;
  for (int round = 0; round < 2 && owner.State() != LinkState::Firmware; ++round) {
    if (round == 1) services().exchange->Cancel();
    QElapsedTimer waited;
    waited.start();
    while (owner.State() != LinkState::Firmware && waited.elapsed() < kOwnJobWaitMs) {
      QEventLoop pause;
      QTimer::singleShot(10, &pause, &QEventLoop::quit);
      pause.exec();
    }
  }
}

bool EditorPage::runJob(PortJob job, JobLease lease, std::function<void()> cancel) {
  const bool inLease = lease == JobLease::Connection ? connected() : services().owner->FirmwareHeld();
  if (!inLease) return false;
  if (lease == JobLease::Connection)
    cancelDeferredReload();  // the page talks to the module itself now
  else
    waitForOwnJobs();
  DeviceServices& s = services();
  s.exchange->Start(std::move(job));
  bool cancelled = false;
  const TransferResult result = cancel ? s.waitBox->ShowModalCancellable([&cancelled, &cancel] {
    cancelled = true;
    cancel();
  })
                                       : s.waitBox->ShowModal();
  // The job says nothing when it is stopped; its last progress text must not
  // keep turning as if it still ran. (The FLASH page says itself how a
  // stopped programming run ended.)
  if (lease == JobLease::Connection && cancelled && result != TransferResult::Success)
    s.messages->ShowInfo(kCancelledText);
  return result == TransferResult::Success;
}

std::optional<std::vector<ExchangeAnswer>> EditorPage::exchanges(const std::vector<CommandExchange>& xs,
                                                                 bool stopAtFailure) {
  auto answers = std::make_shared<std::vector<ExchangeAnswer>>();
  runJob(ExchangeListJob(xs, answers, stopAtFailure));
  // A job that did not run leaves no answers; one stopped midway is no answer either.
  if (answers->empty() || answers->back().status == ExchangeStatus::Stopped) return std::nullopt;
  return std::move(*answers);
}

std::optional<ExchangeAnswer> EditorPage::exchange(const CommandExchange& x) {
  auto answers = exchanges({x});
  if (!answers) return std::nullopt;
  return std::move(answers->front());
}

bool EditorPage::sendCommand(const std::string& bytes) {
  const auto answer = exchange(SendOnly(bytes));
  return answer && answer->ok();
}

bool EditorPage::sendCommandReported(const std::string& bytes, const std::string& okText,
                                     const std::string& failText) {
  const bool sent = sendCommand(bytes);
  if (sent)
    services().messages->ShowInfo(okText);
  else
    services().messages->ShowError(failText);
  return sent;
}

void EditorPage::badCommand() { refuse(kBadCommandText); }

void EditorPage::refusePacking(std::string_view bytes, size_t width) {
  refuse(PackRefusal(bytes, width).value_or(kBadCommandText));
}

void EditorPage::refuse(const std::string& text) {
  services().messages->ShowError(text);
}

bool EditorPage::recoding() const {
  return services().autoRecode();
}

std::optional<std::string> EditorPage::toDevice(const QString& text) const {
  return PageTextToDevice(text, recoding());
}

QString EditorPage::fromDevice(const std::string& bytes) const {
  return PageTextFromDevice(bytes, recoding());
}

std::optional<std::string> EditorPage::memoToDevice(const QString& plainText) const {
  return MemoTextToDevice(plainText, recoding());
}

QString EditorPage::memoFromDevice(const std::string& bytes) const {
  return MemoTextFromDevice(bytes, recoding());
}

std::optional<std::string> EditorPage::toBytes(const QString& text) {
  return PageTextToDevice(text, false);
}

QString EditorPage::fromBytes(const std::string& bytes) { return PageTextFromDevice(bytes, false); }

const Clock& EditorPage::clock() const {
  return services().clock ? *services().clock : SystemClock();
}

QDateTime EditorPage::now() const {
  const LocalDateTime t = clock().LocalNow();
  return QDateTime(QDate(t.year, t.month, t.day), QTime(t.hour, t.minute, t.second, t.millisecond));
}
