#pragma once
// Hands a step from any thread to the thread of receiver (the user-interface
// thread) and returns at once. Steps run in the order posted; a step whose
// receiver is gone by then is dropped.
//
// The step itself waits in a queue under a std::mutex, and Qt's event queue
// carries only a wake-up with no data: a hand-over through Qt's own (futex)
// lock is invisible to ThreadSanitizer, and the step's captures would read as
// a race between the posting thread and the user-interface thread.
#include <functional>

class QObject;

void PostToUi(QObject* receiver, std::function<void()> step);
