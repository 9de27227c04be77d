#include "service/service_session.h"

#include <utility>

#include "service/port_settings.h"
#include "transfer/show_message_thread.h"

namespace {

// The search's steps have no window to update; what the command line prints
// is taken from here once the search has ended (its thread is joined first).
class QuietDetectUi : public DetectUi {
 public:
  explicit QuietDetectUi(DetectStartSettings start) : start_(std::move(start)) {}
  DetectStartSettings StartSettings() override { return start_; }
  void SetSpeed(int) override {}
  void ShowProbing(const std::string&) override {}
  void ShowNotFound() override {}
  void ShowPortProblems(const std::vector<std::string>& texts) override { problems = texts; }
  void ShowIdentity(const std::string& reply) override { found.identity = reply; }
  void ShowCardSerial(uint32_t serial) override { found.cardSerial = serial; }
  void ShowConnected(const std::string& port) override {
    found.port = port;
    connected = true;
  }

  FoundModule found;
  bool connected = false;
  std::vector<std::string> problems;

 private:
  DetectStartSettings start_;
};

}  // namespace

void ServiceSession::Done::TransferFinished() {
  // Under the lock, so a waiter between its test and its sleep cannot miss it.
  { std::lock_guard lock(mutex_); }
  cv_.notify_all();
}

TransferResult ServiceSession::Done::Wait(TransferFlags& flags) {
  std::unique_lock lock(mutex_);
  cv_.wait(lock, [&] { return flags.TransferDone.load(std::memory_order_acquire); });
  return flags.TransferOutcome.load(std::memory_order_acquire);
}

ServiceSession::ServiceSession(const PortSettings& settings, StatusMessages& messages,
                               PortEnumerator* enumerator)
    : enumerator_(enumerator) {
  DeviceCoreParts parts{ui_, controls_, dialogs_};
  parts.report = &messages;
  parts.done = &done_;
  parts.port.baud = settings.baud;
  parts.port.timeouts = settings.timeouts;
  parts.port.dtrDsr = settings.dsrDtr;
  parts.port.rtsCts = settings.rtsCts;
  core_ = std::make_unique<DeviceCore>(std::move(parts));
}

// The core stops and joins its workers, then closes the port.
ServiceSession::~ServiceSession() = default;

std::optional<FoundModule> ServiceSession::Find(TDetectMode mode, const DetectStartSettings& start) {
  QuietDetectUi ui(start);
  {
    FMDetectThread search(mode, port(), owner(), ui, enumerator_);
    search.Join();
  }
  portProblems_ = ui.problems;
  if (!ui.connected) return std::nullopt;
  ui.found.baud = port().BaudRate();
  return ui.found;
}

bool ServiceSession::Transfer(TransferWorker& worker, AddressRange range) {
  worker.StartTransfer(range.first, range.last);
  return done_.Wait(core_->transferFlags()) == TransferResult::Success;
}

bool ServiceSession::ReadEeprom(AddressRange range) { return Transfer(core_->workers().readPackets, range); }
bool ServiceSession::ReadProm(AddressRange range) { return Transfer(core_->workers().readProm, range); }
bool ServiceSession::WriteEeprom(AddressRange range) { return Transfer(core_->workers().writePackets, range); }

std::optional<ExchangeAnswer> ServiceSession::Exchange(const CommandExchange& x) {
  auto answer = std::make_shared<ExchangeAnswer>();
  core_->workers().exchange.Start([answer, x](TRFPort& port) {
    *answer = RunExchange(port, x);
    return true;
  });
  done_.Wait(core_->transferFlags());
  // Not run (busy link, stopped worker) or stopped midway: no answer.
  if (answer->status == ExchangeStatus::Stopped) return std::nullopt;
  return *answer;
}

bool ServiceSession::Run(PortJob job) {
  core_->workers().exchange.Start(std::move(job));
  return done_.Wait(core_->transferFlags()) == TransferResult::Success;
}
