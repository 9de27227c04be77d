#include "editors/ui_post.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QThread>
#include <deque>
#include <mutex>
#include <utility>

namespace {

struct PostedStep {
  QPointer<QObject> receiver;
  std::function<void()> step;
};

// Lives in the application's thread. Each wake-up runs the oldest step: a step
// that spins a nested event loop lets later steps run in their order, as Qt's
// own posted calls would.
class UiPostQueue : public QObject {
  Q_OBJECT

 public:
  void push(PostedStep posted) {
    {
      std::lock_guard lock(mutex_);
      steps_.push_back(std::move(posted));
    }
    QMetaObject::invokeMethod(this, "runOldest", Qt::QueuedConnection);
  }

  Q_INVOKABLE void runOldest() {
    PostedStep posted;
    {
      std::lock_guard lock(mutex_);
      if (steps_.empty()) return;
      posted = std::move(steps_.front());
      steps_.pop_front();
    }
    if (posted.receiver) posted.step();
  }

 private:
  std::mutex mutex_;
  std::deque<PostedStep> steps_;
};

UiPostQueue* QueueFor(QObject* receiver) {
  // One queue for the program; it must belong to the receivers' thread, which
  // is the application's. Never deleted: a worker may post while the program
  // ends, and Qt drops the wake-ups of a gone application by itself.
  static UiPostQueue* queue = [receiver] {
    auto* q = new UiPostQueue;
    if (QThread* ui = receiver->thread(); ui && ui != q->thread()) q->moveToThread(ui);
    return q;
  }();
  return queue;
}

}  // namespace

void PostToUi(QObject* receiver, std::function<void()> step) {
  if (!receiver || !step) return;
  QueueFor(receiver)->push({QPointer<QObject>(receiver), std::move(step)});
}

#include "ui_post.moc"
