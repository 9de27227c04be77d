/*
 * A Clock whose time changes only when set() is called. Both readings come from one stored
 * QDateTime under a mutex, so a test thread may move the time while other threads read it.
 */
#pragma once
// A clock the test sets: "now" stays where the test puts it.
#include <QDateTime>
#include <mutex>

#include "model/clock.h"

class FixedClock : public Clock {
 public:
  explicit FixedClock(const QDateTime& now = QDateTime(QDate(2026, 12, 9), QTime(15, 30, 12))) { set(now); }
  void set(const QDateTime& now) {
    std::lock_guard lock(m_);
    now_ = now;
  }
  int64_t SteadyMs() const override {
    std::lock_guard lock(m_);
    // The steady reading is the stored time's epoch milliseconds, so setting an earlier time makes
    // it go backwards.
    return now_.toMSecsSinceEpoch();
  }
  LocalDateTime LocalNow() const override {
    std::lock_guard lock(m_);
    const QDate d = now_.date();
    const QTime t = now_.time();
    return {d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second(), t.msec()};
  }

 private:
  mutable std::mutex m_;
  QDateTime now_;
};
