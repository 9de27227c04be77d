// "El. páska": the document list (JournalPage's listing handlers).
#include <QLineEdit>
#include <QMetaObject>
#include <QPushButton>
#include <memory>

#include "reports/journal_list_panel.h"
#include "reports/journal_page.h"
#include "reports/journal_rows_model.h"
#include "service/journal_list_job.h"
#include "service/journal_list_texts.h"
#include "transfer/device_services.h"
#include "transfer/show_message_thread.h"
#include "transfer/transfer_direction.h"
#include "transfer/transfer_texts.h"

void JournalPage::BtnListLoadClick() {
  const int listing = ++listing_;
  list_->model()->startListing(listing);
  TShowMessageThread* messages = servicesReady() ? services().messages : nullptr;

  JournalListFeedback f;
  // The worker never touches the table: its rows are handed to this thread.
  f.rows = [this, listing](const std::vector<JournalHeader>& rows) {
    QMetaObject::invokeMethod(
        this, [this, listing, rows] { list_->model()->append(listing, rows); }, Qt::QueuedConnection);
  };
  f.progress = [messages](const JournalListProgress& p) {
    if (messages) messages->ShowProgress(JournalListProgressText(p));
  };
  auto result = std::make_shared<JournalListJobResult>();
  const bool done = runJob(
      [folder = cacheFolder_, result, f](TRFPort& port) {
        *result = RunJournalListJob(port, folder, std::nullopt, f);
        return result->listing.end == JournalListResult::End::Complete;
      },
      /*cancellable=*/true);
  // What was read stays on the list, a cancelled or failed listing's too.
  list_->model()->finish(listing, result->listing.cache.rows);
  if (result->listing.cacheDropped) showInfo(kJournalCacheDroppedText);
  if (done)
    showInfo(JournalListDoneText(result->listing.cache.rows.size(), result->listing.blocksRead));
  else if (result->listing.end == JournalListResult::End::ReadFailed && connected())
    showError(TransferFailureText(TransferDirection::Read));
}

void JournalPage::ListRowChosen(int row) {
  if (row < 0 || row >= list_->model()->rowCount()) return;
  header_ = list_->model()->row(row);
  EditHdrsBBaseAddr->setText(QString::number(header_->recordIndex));
  displayHeader();
}
