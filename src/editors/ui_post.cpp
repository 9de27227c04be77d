#include "editors/ui_post.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <deque>
#include <mutex>
#include <utility>

namespace {

struct PostedStep {
  QPointer<QObject> receiver;
  std::function<void()> step;
};

// Lives in the main thread. Each wake-up runs the oldest step: a step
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

// Made while the program loads, on its main thread, before any other thread
// exists: so the user-interface thread never reads a queue another thread built
// (the wake-up reaches it through Qt, which orders nothing ThreadSanitizer sees).
// Never deleted: a worker may post while the program ends, and Qt drops the
// wake-ups of a gone application by itself.
UiPostQueue* const kQueue = new UiPostQueue;

}  // namespace

void PostToUi(QObject* receiver, std::function<void()> step) {
  if (!receiver || !step) return;
  kQueue->push({QPointer<QObject>(receiver), std::move(step)});
}

#include "ui_post.moc"
