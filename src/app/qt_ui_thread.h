#pragma once
// Runs steps of the search, the workers and the message thread on the
// user-interface thread.
//
// runAndWait posts the step to the UI thread and waits for it. The wait also
// ends when the calling thread is asked to stop (its CurrentStopToken) or when
// the program begins to shut down; the step then never runs, so a UI thread
// that is busy joining threads cannot deadlock with a thread waiting here. A
// step that has already begun is always waited for, since it may refer to the
// caller's locals.
#include <QPointer>
#include <functional>
#include <memory>

#include "link/ui_thread.h"

class QObject;

class QtUiThread : public UiThread {
 public:
  // Steps run in the thread of context (the application object by default).
  explicit QtUiThread(QObject* context = nullptr);
  ~QtUiThread() override;

  void runAndWait(std::function<void()> step) override;

  // From now on runAndWait returns at once without running anything, and
  // every caller waiting in it wakes up. Irreversible.
  void BeginShutdown();
  bool ShuttingDown() const;

  struct State;

 private:
  QPointer<QObject> context_;
  std::shared_ptr<State> state_;
};
