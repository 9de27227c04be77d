#pragma once
// A zero-interval timer that notes the longest gap between its runs: how long
// the user-interface thread was kept from its events.
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <algorithm>

class LatencyProbe {
 public:
  LatencyProbe() {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      if (clock_.isValid()) longest_ = std::max(longest_, clock_.restart());
      else clock_.start();
    });
    timer_.start(0);
  }
  qint64 longestGapMs() const { return longest_; }

 private:
  QTimer timer_;
  QElapsedTimer clock_;
  qint64 longest_ = 0;
};
