#include "editors/editor_page.h"

#include <QAbstractButton>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "editors/page_text_codec.h"
#include "link/link_flags.h"
#include "transfer/device_services.h"
#include "transfer/dialogs.h"
#include "transfer/show_message_thread.h"
#include "transfer/transfer_flags.h"
#include "transfer/transfer_worker.h"
#include "transfer/wait_box.h"

namespace {
constexpr int kDeferredReloadPollMs = 200;
constexpr qint64 kDeferredReloadLimitMs = 60000;
}  // namespace

EditorPage::EditorPage(PageHost& host, QWidget* parent) : QWidget(parent), host_(host) {
  deferredReload_.setInterval(kDeferredReloadPollMs);
  connect(&deferredReload_, &QTimer::timeout, this, &EditorPage::checkDeferredReload);
}

EditorPage::~EditorPage() = default;

void EditorPage::LoadDefaults() {
  if (!servicesReady()) return;
  TransferFlags& flags = *services().transfer;
  flags.ReadFromFile.store(true, std::memory_order_release);
  Reload();
  // Only the read this button starts may come from the file: a reload that
  // started none (no module) must not leave the flag for a later read.
  flags.ReadFromFile.store(false, std::memory_order_release);
}

bool EditorPage::connected() const {
  return servicesReady() && host_.services().link &&
         host_.services().link->ConnectionState.load(std::memory_order_acquire);
}

void EditorPage::PageShown() {
  const bool wasConnected = connected();
  Reload();
  if (!wasConnected && servicesReady()) {
    deferredSince_.start();
    deferredReload_.start();
  }
}

void EditorPage::checkDeferredReload() {
  if (deferredSince_.elapsed() > kDeferredReloadLimitMs) {
    deferredReload_.stop();
    return;
  }
  if (!connected()) return;
  deferredReload_.stop();
  // Only for the page still on screen, and never over the user's edits.
  if (isVisible() && !changed()) Reload();
}

void EditorPage::ReloadVisible() { Reload(); }

bool EditorPage::leavePromptDue() const {
  return changed_ && save_ && save_->isEnabled() && host_.servicesReady() &&
         host_.services().dialogs;
}

void EditorPage::Leave() {
  deferredReload_.stop();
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

bool EditorPage::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn) {
    if (auto* edit = qobject_cast<QLineEdit*>(watched)) showLength(edit, true);
  }
  return QWidget::eventFilter(watched, event);
}

bool EditorPage::readRange(size_t first, size_t last) {
  if (!servicesReady()) return false;
  return readRangeWith(services().readPackets, first, last);
}

bool EditorPage::readRangeWith(TransferWorker* worker, size_t first, size_t last) {
  if (!servicesReady() || !worker) return false;
  DeviceServices& s = services();
  if (!s.link->ConnectionState.load(std::memory_order_acquire)) return false;
  deferredReload_.stop();  // this read is the one it waited for
  worker->StartTransfer(first, last);
  return s.waitBox->ShowModal() != 2;
}

void EditorPage::writeInBackground(size_t first, size_t last) {
  if (!servicesReady() || !services().writePackets) return;
  // The worker clears ConnectionState only once its thread runs; cleared here
  // as well, a page shown right after this returns cannot start a read on the
  // port while the write is using it.
  services().link->ConnectionState.store(false, std::memory_order_release);
  services().writePackets->StartTransfer(first, last);
}

bool EditorPage::writeAndWait(size_t first, size_t last) {
  if (!servicesReady()) return false;
  return writeAndWaitWith(services().writePackets, first, last);
}

bool EditorPage::writeAndWaitWith(TransferWorker* worker, size_t first, size_t last) {
  if (!servicesReady() || !worker) return false;
  services().link->ConnectionState.store(false, std::memory_order_release);
  worker->StartTransfer(first, last);
  return services().waitBox->ShowModal() != 2;
}

void EditorPage::badCommand() {
  if (servicesReady() && services().messages) services().messages->ShowError(kBadCommandText);
}

bool EditorPage::recoding() const {
  return servicesReady() && services().autoRecode && services().autoRecode();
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
