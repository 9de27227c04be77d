/*
 * Shows the status-bar message history in a three-column list and saves it as a text file. A
 * half-second timer calls Refresh, which reads the records and rebuilds the list only when their
 * count or the time and text of the last record differ from what was shown last. SaveAsClick reads
 * the records again, asks the Dialogs object for a file name and writes HistoryFileText of them.
 * The history and the dialogs are held by reference, so both must outlive the dialog.
 */
#include "app/message_history_dialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <fstream>

#include "transfer/dialogs.h"
#include "transfer/message_history.h"

namespace {

constexpr const char* kNotSavedText = "! Súbor neuložený !";

// The kind "text_list" names the folder the dialogs remember for this kind of file.
FileDialogRequest HistoryFileRequest() {
  FileDialogRequest request;
  request.filter = "Textove subory (*.txt);;Vsetky subory (*)";
  request.defaultExtension = "txt";
  request.mustExist = false;
  request.kind = "text_list";
  return request;
}

}  // namespace

MessageHistoryDialog::MessageHistoryDialog(const MessageHistory& history, Dialogs& dialogs, QWidget* parent)
    : QDialog(parent), history_(history), dialogs_(dialogs) {
  setObjectName(QStringLiteral("MessageHistory"));
  setWindowTitle(QStringLiteral("História správ"));
  auto* layout = new QVBoxLayout(this);
  list_ = new QTreeWidget(this);
  list_->setObjectName(QStringLiteral("MessageHistoryList"));
  list_->setAccessibleName(QStringLiteral("História správ"));
  list_->setRootIsDecorated(false);
  list_->setHeaderLabels({QStringLiteral("Čas"), QStringLiteral("Druh"), QStringLiteral("Správa")});
  list_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  list_->header()->setStretchLastSection(true);
  layout->addWidget(list_);

  auto* buttons = new QDialogButtonBox(this);
  save_ = buttons->addButton(QStringLiteral("Ulož ako"), QDialogButtonBox::ActionRole);
  save_->setObjectName(QStringLiteral("BtnHistorySave"));
  save_->setAccessibleName(save_->text());
  QPushButton* close = buttons->addButton(QStringLiteral("Zavrieť"), QDialogButtonBox::RejectRole);
  close->setAccessibleName(close->text());
  layout->addWidget(buttons);
  connect(save_, &QPushButton::clicked, this, &MessageHistoryDialog::SaveAsClick);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  // While it is open, the list follows the status bar.
  refresh_ = new QTimer(this);
  // Half a second, so a new status-bar message appears in the open list within that time without
  // anyone telling the dialog.
  refresh_->setInterval(500);
  connect(refresh_, &QTimer::timeout, this, &MessageHistoryDialog::Refresh);
  refresh_->start();
  resize(640, 360);
  // Fills the list at once: shownCount_ starts at SIZE_MAX, so this first call never matches and
  // always fills it, even with no records.
  Refresh();
}

void MessageHistoryDialog::Refresh() {
  const std::vector<MessageRecord> records = history_.Records();
  // The last record's time and text: a change that keeps the count the same still shows up as a
  // different last entry, which the count alone would miss.
  const std::string last = records.empty() ? std::string() : HistoryTimeText(records.back().at) + records.back().text;
  if (records.size() == shownCount_ && last == shownLast_) return;
  shownCount_ = records.size();
  shownLast_ = last;
  list_->clear();
  for (const MessageRecord& r : records) {
    auto* item = new QTreeWidgetItem(list_, {QString::fromStdString(HistoryTimeText(r.at)),
                                             QString::fromStdString(HistoryKindText(r.kind)),
                                             QString::fromStdString(r.text)});
    // Errors are red in all three columns, the same red that MessageColorOf gives the status bar.
    if (r.kind == MessageColor::Error)
      for (int c = 0; c < 3; ++c) item->setForeground(c, QColor(255, 0, 0));
  }
  // Scrolls to the last record, the newest one.
  if (list_->topLevelItemCount() > 0) list_->scrollToItem(list_->topLevelItem(list_->topLevelItemCount() - 1));
  // An empty history offers nothing to save.
  save_->setEnabled(!records.empty());
}

void MessageHistoryDialog::SaveAsClick() {
  const std::vector<MessageRecord> records = history_.Records();
  if (records.empty()) return;
  const auto path = dialogs_.saveFile(HistoryFileRequest());
  if (!path) return;
  // Binary mode writes the text's line ends unchanged, and trunc replaces an existing file.
  std::ofstream out(*path, std::ios::binary | std::ios::trunc);
  out << HistoryFileText(records);
  out.close();
  // A failed open or write leaves the stream failed, so the user sees kNotSavedText with an Abort
  // button.
  if (!out) dialogs_.message(DialogIcon::Error, "", kNotSavedText, kAbort);
}
