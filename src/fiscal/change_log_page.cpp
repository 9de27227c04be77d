/*
 * Builds the change-log page: a read-only, unwrapped, fixed-font memo and one reload button
 * registered with the host as a link control. A reload clears the memo and runs the change-log
 * exchange. Unless there is no result or its write failed, it shows the reply as text.
 */
#include "fiscal/change_log_page.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "editors/page_widgets.h"
#include "transfer/setup_commands.h"
#include "link/link_flags.h"
#include "transfer/device_services.h"
#include "transfer/show_message_thread.h"
#include "transfer/transfer_texts.h"

ChangeLogPage::ChangeLogPage(PageHost& host, QWidget* parent) : EditorPage(host, parent) {
  setObjectName("TabSheetLog");

  auto* caption = new QLabel(QStringLiteral("Protokol zmien"), this);
  Memo_e_log = new QPlainTextEdit(this);
  Memo_e_log->setObjectName("Memo_e_log");
  Memo_e_log->setReadOnly(true);
  Memo_e_log->setLineWrapMode(QPlainTextEdit::NoWrap);
  Memo_e_log->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  Memo_e_log->setAccessibleName(caption->text());
  caption->setBuddy(Memo_e_log);

  Btn_reloadlog = MakeButton(QStringLiteral("Načítaj z FM"), QStringLiteral("Btn_reloadlog"), this);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(Btn_reloadlog);
  buttons->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(caption);
  layout->addWidget(Memo_e_log, 1);
  layout->addLayout(buttons);

  setButtons(Btn_reloadlog, nullptr, nullptr);
  host.RegisterLinkControl(Btn_reloadlog);
}

void ChangeLogPage::Btn_reloadlogClick() {
  // Only while the module is connected: during a search or a background
  // write another thread owns the port.
  if (!connected()) return;
  DeviceServices& s = services();

  // The memo is cleared before the exchange, so a failed read leaves it empty rather than showing
  // an older log.
  Memo_e_log->clear();
  const auto log = exchange(ChangeLogExchange());
  // Only a missing result or a failed write counts as an error. Any other status still shows
  // whatever reply arrived.
  if (!log || log->status == ExchangeStatus::WriteFailed) {
    s.messages->ShowError(kReadErrorText);
    return;
  }
  // The module ends its lines with CR LF; the memo wants plain line breaks.
  QString text = fromBytes(log->reply);
  // CR LF is replaced first and lone CRs second. In the other order, each CR LF would become two
  // line breaks.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  Memo_e_log->setPlainText(text);
}
