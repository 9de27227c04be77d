#pragma once
// The hand-over between the user-interface thread and a worker thread: one
// request at a time, posted and taken under one lock, so a request posted
// just before the worker waits is never missed. Once the worker has left its
// loop the box refuses posts, and the caller ends the request as failed at
// once instead of leaving a wait box waiting for it.
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>
#include <utility>

template <class Request>
class WorkerMailbox {
 public:
  // False when the worker has ended; the request is then dropped.
  bool Post(Request request) {
    {
      std::lock_guard lock(mutex_);
      if (ended_) return false;
      pending_ = std::move(request);
    }
    wake_.notify_one();
    return true;
  }

  // The next request; nullopt once a stop was requested while idle, after
  // which every post is refused.
  std::optional<Request> Take(const std::stop_token& stop) {
    std::unique_lock lock(mutex_);
    wake_.wait(lock, stop, [this] { return pending_.has_value(); });
    if (!pending_) {
      ended_ = true;
      return std::nullopt;
    }
    std::optional<Request> request = std::move(pending_);
    pending_.reset();
    return request;
  }

 private:
  std::mutex mutex_;
  std::condition_variable_any wake_;
  std::optional<Request> pending_;
  bool ended_ = false;  // under mutex_
};

// A worker's thread: started once every member of its owner exists, stopped
// on request, joined from any other thread; Running() turns false when the
// body returns.
class WorkerThread {
 public:
  WorkerThread() = default;
  WorkerThread(const WorkerThread&) = delete;
  WorkerThread& operator=(const WorkerThread&) = delete;

  template <class Body>
  void Start(Body body) {
    thread_ = std::jthread([this, body = std::move(body)](std::stop_token stop) mutable {
      body(std::move(stop));
      running_.store(false, std::memory_order_release);
    });
  }
  void RequestStop() { thread_.request_stop(); }
  void Join() {
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
  }
  bool Running() const { return running_.load(std::memory_order_acquire); }

 private:
  std::atomic<bool> running_{true};
  std::jthread thread_;  // last: joined before anything above goes
};
