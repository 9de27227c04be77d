// "El. páska": the document list (JournalPage's listing handlers).
#include <QDate>
#include <QDateEdit>
#include <QLineEdit>
#include <QMetaObject>
#include <QPushButton>
#include <chrono>
#include <memory>
#include <mutex>

#include "reports/journal_list_panel.h"
#include "reports/journal_page.h"
#include "reports/journal_header_job.h"
#include "reports/journal_rows_model.h"
#include "link/block_device.h"
#include "transfer/exchange_jobs.h"
#include "service/journal_export.h"
#include "service/journal_list_job.h"
#include "service/journal_list_texts.h"
#include "transfer/device_services.h"
#include "transfer/dialogs.h"
#include "transfer/show_message_thread.h"
#include "transfer/transfer_direction.h"
#include "transfer/transfer_texts.h"
#include "editors/ui_post.h"

namespace {

// Rows the worker has read and the window has not taken yet. The worker posts
// one hand-over at a time: however fast blocks arrive, the window takes them
// in as few steps as it can keep up with.
struct RowsInbox {
  // Guards rows and posted; the worker's rows callback and the posted UI task both take it.
  std::mutex m;
  std::vector<JournalHeader> rows;
  // True while a hand-over task is queued and has not run yet; batches arriving meanwhile only
  // extend rows, so at most one task is pending at a time.
  bool posted = false;
};

// Progress at most this often: 25 000 texts would only keep the status bar busy.
constexpr auto kProgressEvery = std::chrono::milliseconds(100);

}  // namespace

// Bumping listing_ and restarting the model first gives any batch still queued from an earlier
// listing a stale number, and the model's append drops it.
void JournalPage::BtnListLoadClick() {
  const int listing = ++listing_;
  list_->model()->startListing(listing);
  TShowMessageThread* messages = services().messages;

  // Shared by the callback and every posted task, so the inbox stays alive for a task that runs
  // after this method has returned.
  auto inbox = std::make_shared<RowsInbox>();
  JournalListFeedback f;
  // The worker never touches the table: its rows are handed to this thread.
  f.rows = [this, listing, inbox](const std::vector<JournalHeader>& rows) {
    std::lock_guard lock(inbox->m);
    inbox->rows.insert(inbox->rows.end(), rows.begin(), rows.end());
    // A task is already queued and will swap these rows out as well; another post would only
    // deliver an empty batch.
    if (inbox->posted) return;
    inbox->posted = true;
    PostToUi(this, [this, listing, inbox] {
      std::vector<JournalHeader> taken;
      {
        std::lock_guard lock(inbox->m);
        // Swapping and clearing posted under one lock means a batch arriving right after this
        // posts a fresh task instead of waiting in an inbox nobody will empty.
        taken.swap(inbox->rows);
        inbox->posted = false;
      }
      // Runs outside the lock so the worker is not held while the view inserts rows; the model
      // ignores the batch if a newer listing has started.
      list_->model()->append(listing, taken);
    });
  };
  // Held by pointer because the lambda is not mutable and may be copied into the job; every copy
  // throttles against the same time, which starts at the clock's epoch.
  auto lastProgress = std::make_shared<std::chrono::steady_clock::time_point>();
  f.progress = [messages, lastProgress](const JournalListProgress& p) {
    const auto now = std::chrono::steady_clock::now();
    if (!messages || now - *lastProgress < kProgressEvery) return;
    *lastProgress = now;
    messages->ShowProgress(JournalListProgressText(p));
  };
  auto result = std::make_shared<JournalListJobResult>();
  // result is read right after runJob; finish takes the worker's own row list, adding rows whose
  // hand-over never ran and updating rows that changed.
  const bool done = runJob(JournalListJob(cacheFolder_, std::nullopt, f, result), /*cancellable=*/true);
  // What was read stays on the list, a cancelled or failed listing's too.
  list_->model()->finish(listing, result->listing.cache.rows);
  // The dropped-cache notice is shown whether the listing completed or not.
  if (result->listing.cacheDropped) showInfo(kJournalCacheDroppedText);
  // Only a completed listing reports its totals; a read failure is reported only while still
  // connected, and a cancel shows nothing here.
  if (done)
    showInfo(JournalListDoneText(result->listing.cache.rows.size(), result->listing.blocksRead));
  else if (result->listing.end == JournalListResult::End::ReadFailed && connected())
    showError(TransferFailureText(TransferDirection::Read));
}

// A negative row or one past the end leaves the shown header unchanged.
void JournalPage::ListRowChosen(int row) {
  if (row < 0 || row >= list_->model()->rowCount()) return;
  header_ = list_->model()->row(row);
  EditHdrsBBaseAddr->setText(QString::number(header_->recordIndex));
  displayHeader();
}

namespace {

prom::CalendarDate DateOf(const QDate& d) { return {d.year(), d.month(), d.day()}; }

FileDialogRequest TextExportRequest(const char* filter, const char* extension, const char* caption) {
  FileDialogRequest r;
  r.filter = filter;
  r.defaultExtension = extension;
  r.caption = caption;
  r.mustExist = false;
  return r;
}

}  // namespace

void JournalPage::BtnListDatesClick() {
  const prom::CalendarDate from = DateOf(list_->fromDate()->date()), to = DateOf(list_->toDate()->date());
  BtnListLoadClick();
  std::vector<int> rows;
  const auto& all = list_->model()->rows();
  // Each matching row is selected by its recordIndex, used as its row in the list.
  for (const JournalHeader& r : RowsInDateRange(all, from, to)) rows.push_back(static_cast<int>(r.recordIndex));
  list_->selectRows(rows);
  showInfo("Dokladov v rozsahu dátumov: " + std::to_string(rows.size()));
}

void JournalPage::BtnListExportClick() {
  std::vector<JournalHeader> rows;
  // Headers are copied out of the model, so the job works on its own list even if a new listing
  // resets the model meanwhile.
  for (int r : list_->selectedRows()) rows.push_back(list_->model()->row(r));
  if (rows.empty()) {
    showError("Nie sú vybrané žiadne doklady: vyberte ich v zozname alebo podľa dátumu.");
    return;
  }
  const auto path = services().dialogs->saveFile(
      TextExportRequest("Textové súbory (*.txt);;Všetky súbory (*)", "txt", "Export dokladov"));
  if (!path) return;
  TShowMessageThread* messages = services().messages;
  JournalExportFeedback f;
  f.progress = [messages](size_t done, size_t total) {
    if (messages) messages->ShowProgress("Export dokladov: " + std::to_string(done + 1) + " z " + std::to_string(total));
  };
  // Starts as ReadFailed, so if the job lambda never assigns it, the outcome is handled as a read
  // failure.
  auto end = std::make_shared<JournalExportEnd>(JournalExportEnd::ReadFailed);
  // Read on this thread and captured by value, so the job does not call back into the page for it.
  const bool recode = recoding();
  runJob(BlockJob([end, rows, recode, file = *path, f](BlockDevice& device) {
           *end = ExportJournalTexts(device, rows, recode, file, f);
           // The job counts as successful only when the file was written.
           return *end == JournalExportEnd::Written;
         }),
         /*cancellable=*/true);
  if (*end == JournalExportEnd::Written)
    showInfo("Dokladov uložených: " + std::to_string(rows.size()) + " (" + *path + ")");
  else if (*end == JournalExportEnd::WriteFailed)
    showError(*path + ": súbor sa nedá zapísať.");
  else if (*end == JournalExportEnd::ReadFailed && connected())
    showError(TransferFailureText(TransferDirection::Read));
}

// Saves the list already held in the model; it reads nothing from the module, so no job is run.
void JournalPage::BtnListCsvClick() {
  const auto& rows = list_->model()->rows();
  if (rows.empty()) {
    showError("Zoznam je prázdny: najprv Načítaj zoznam.");
    return;
  }
  const auto path =
      services().dialogs->saveFile(TextExportRequest("CSV súbory (*.csv);;Všetky súbory (*)", "csv", "Zoznam dokladov"));
  if (!path) return;
  if (SaveJournalCsv(rows, *path))
    showInfo("Zoznam uložený: " + *path);
  else
    showError(*path + ": súbor sa nedá zapísať.");
}

std::optional<JournalHeader> JournalPage::searchWithCache(int64_t number) {
  TShowMessageThread* messages = services().messages;
  JournalListFeedback f;
  f.progress = [messages](const JournalListProgress& p) {
    if (messages) messages->ShowProgress(HeaderSearchProgressText(int64_t{p.nextBlock} * 2));
  };
  auto result = std::make_shared<JournalListJobResult>();
  // runJob's return value is not used; the listing's end alone picks the message below.
  runJob(JournalListJob(cacheFolder_, number, f, result), /*cancellable=*/true);
  switch (result->listing.end) {
    case JournalListResult::End::Found:
      showInfo(kHeaderFoundText);
      return result->listing.found;
    case JournalListResult::End::Complete:
      showError(kHeaderNotFoundText);
      break;
    case JournalListResult::End::ReadFailed:
      if (connected()) showError(TransferFailureText(TransferDirection::Read));
      break;
    case JournalListResult::End::Stopped:
      // A cancelled search shows no message from here.
      break;  // the wait box's cancel says so
  }
  // Every end other than Found gives nullopt, so the caller keeps no header.
  return std::nullopt;
}
