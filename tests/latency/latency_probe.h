#pragma once
// A zero-interval timer that notes the longest gap between its runs: how long
// the user-interface thread was kept from its events; and the longest stretch
// of the thread's own processor time between two runs (its own work, without
// the time the scheduler gave to other programs).
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <time.h>

#include <algorithm>

class LatencyProbe {
 public:
  LatencyProbe() {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      const double cpu = ThreadCpuMs();
      if (clock_.isValid()) {
        longest_ = std::max(longest_, clock_.restart());
        busiest_ = std::max(busiest_, static_cast<qint64>(cpu - lastCpu_));
      } else {
        clock_.start();
      }
      lastCpu_ = cpu;
    });
    timer_.start(0);
  }
  qint64 longestGapMs() const { return longest_; }
  qint64 longestBusyMs() const { return busiest_; }

 private:
  QTimer timer_;
  QElapsedTimer clock_;
  qint64 longest_ = 0;
  qint64 busiest_ = 0;
  double lastCpu_ = 0;

  static double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
  }
};
