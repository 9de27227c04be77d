#pragma once
// The module without the window: the port, the two images, the link owner,
// the search and the same workers the window uses. Every step waits on the
// calling thread until its worker reports (the command line has nothing else
// to do meanwhile); the port waits end on the configured time-outs.
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "link/fm_detect_thread.h"
#include "link/link_controls.h"
#include "link/link_owner.h"
#include "link/trf_port.h"
#include "link/ui_thread.h"
#include "model/address_range.h"
#include "model/memory_image.h"
#include "transfer/command_exchange.h"
#include "transfer/device_core.h"
#include "transfer/dialogs.h"
#include "transfer/exchange_worker.h"
#include "transfer/transfer_flags.h"

class PortEnumerator;
class StatusMessages;
struct PortSettings;

// What the search found.
struct FoundModule {
  std::string port;
  int baud = 0;                        // the speed it answered at
  std::string identity;                // the identity reply, as the window's FMVersion shows it
  std::optional<uint32_t> cardSerial;  // only a scan asks for it
};

class ServiceSession {
 public:
  // Builds the device core with the settings applied to its port (speed,
  // time-outs, handshakes). messages receives the workers' progress and
  // results; no message thread runs.
  ServiceSession(const PortSettings& settings, StatusMessages& messages,
                 PortEnumerator* enumerator = nullptr);
  ~ServiceSession();  // stops and joins the search and the workers; closes the port
  ServiceSession(const ServiceSession&) = delete;
  ServiceSession& operator=(const ServiceSession&) = delete;

  // The window's search with these start settings, waited for.
  std::optional<FoundModule> Find(TDetectMode mode, const DetectStartSettings& start);
  // Why ports of the last search could not be used ("Port X neexistuje", ...).
  const std::vector<std::string>& portProblems() const { return portProblems_; }

  // Reads or writes [range.first, range.last) of an image through its worker.
  bool ReadEeprom(AddressRange range);
  bool ReadProm(AddressRange range);
  bool WriteEeprom(AddressRange range);
  // One command exchange on the exchange worker; nullopt when it did not run.
  std::optional<ExchangeAnswer> Exchange(const CommandExchange& x);
  // Any other port job on the exchange worker, waited for; its outcome.
  bool Run(PortJob job);

  MemoryImage& eeprom() { return core_->eepromImage(); }
  MemoryImage& prom() { return core_->promImage(); }
  LinkOwner& owner() { return core_->linkOwner(); }
  TRFPort& port() { return core_->port(); }

 private:
  class Done : public DoneListener {
   public:
    void TransferFinished() override;
    TransferResult Wait(TransferFlags& flags);

   private:
    std::mutex mutex_;
    std::condition_variable cv_;
  };
  // No controls to switch and no dialogs to show without the window.
  class NoControls : public LinkControls {
   public:
    void DisableLinkControls() override {}
    void EnableLinkControls() override {}
  };
  class NoDialogs : public Dialogs {
   public:
    DialogButton message(DialogIcon, const std::string&, const std::string&, unsigned) override {
      return kCancel;
    }
    std::optional<std::string> openFile(const FileDialogRequest&) override { return std::nullopt; }
    std::optional<std::string> saveFile(const FileDialogRequest&) override { return std::nullopt; }
    std::optional<std::string> password() override { return std::nullopt; }
  };

  bool Transfer(TransferWorker& worker, AddressRange range);

  PortEnumerator* enumerator_;
  std::vector<std::string> portProblems_;
  Done done_;
  DirectUiThread ui_;
  NoControls controls_;
  NoDialogs dialogs_;
  std::unique_ptr<DeviceCore> core_;
};
