#include "transfer/terminal_writer.h"

#include "transfer/line_jobs.h"

TerminalWriter::TerminalWriter(Starter start) : start_(std::move(start)) {}

namespace {
// Ends the writer's turn if the worker dropped the job without running it
// (a busy link, a stopped worker): otherwise typing would wait forever.
struct RunMark {
  std::function<void()> notRun;
  bool ran = false;
  ~RunMark() {
    if (!ran && notRun) notRun();
  }
};
}  // namespace

void TerminalWriter::Type(const std::string& bytes) {
  if (bytes.empty()) return;
  auto box = outbox_;
  {
    std::lock_guard lock(box->mutex);
    box->pending += bytes;
    if (box->active) return;  // the running job takes these too
    box->active = true;
  }
  auto mark = std::make_shared<RunMark>();
  mark->notRun = [box] {
    std::lock_guard lock(box->mutex);
    box->pending.clear();
    box->active = false;
  };
  PortJob job = [box, mark](TRFPort& port) {
    mark->ran = true;
    for (;;) {
      std::string chunk;
      {
        std::lock_guard lock(box->mutex);
        if (box->pending.empty()) {
          box->active = false;
          return true;
        }
        chunk.swap(box->pending);
      }
      if (!WriteLineBytes(port, chunk)) {
        std::lock_guard lock(box->mutex);
        box->pending.clear();
        box->active = false;
        return false;
      }
    }
  };
  start_(std::move(job));
}

void TerminalWriter::Discard() {
  std::lock_guard lock(outbox_->mutex);
  outbox_->pending.clear();
}

bool TerminalWriter::Busy() const {
  std::lock_guard lock(outbox_->mutex);
  return outbox_->active;
}
